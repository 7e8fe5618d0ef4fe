#include "app/korvel_app.h"
#include "features/settings/application/locale_controller.h"
#include "gen/locale_settings.h"
#include "router/router.h"

#include "esim_screens.h"
#include "kit/app/journey_kit.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <map>

namespace korvel {
namespace {

constexpr char kLocaleCatalogue[] = R"({"plans":[
  {"id":"de-5","plan_code":"DE5","name":"Germany 5 GB","countries":["DE"],"group_name":"Europe","data_mb":5120,
   "data_label":"5 GB","validity_days":30,"amount_cents":1200,"price_display":"$12.00"}]})";
constexpr char kLocaleEsim[] = R"({"iccid":"8988247000001234567","state":"pending","country":"DE",
  "planName":"Germany 7 Days 3GB","dataLabel":"3 GB","lpa":"LPA:1$smdp.example$CODE-1"})";

// The texts on screen of each open area, by the tab that shows it.
using AreaTexts = std::map<int, QStringList>;

// A signed-in app with a page open in each area: the VPN home, an eSIM plan's detail, an owned
// eSIM's install screen and the settings hub.
class OpenAreas {
public:
    OpenAreas()
    {
        testing::EsimScreens::serveOwnedEsim(app.backend.server, kLocaleCatalogue, kLocaleEsim, "8988247000001234567");
        app.backend.server.on("GET", "/w160/de.png",
                              testing::ScriptedReply{200, {{"Content-Type", "image/png"}}, testing::flagPng()});
        app.signIn();
        kit = std::make_unique<testing::JourneyKit>(app.overrides({
            esimClientProvider.overrideWithValue(
                std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
            esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
            urlLauncherProvider.overrideWithValue(std::make_shared<testing::RecordingLauncher>()),
        }));
    }

    // Opens one page in each area; false (with the reason) when one did not open.
    ::testing::AssertionResult open()
    {
        if (!kit->waitFor([&] { return kit->router().location() == QStringLiteral("/home"); }))
            return ::testing::AssertionFailure() << "no VPN home";
        kit->click(kit->find("tabBar.tab1"));
        if (!kit->waitFor([&] { return kit->find("esim.unsupportedNotice") != nullptr; }))
            return ::testing::AssertionFailure() << "no eSIM notice";
        kit->click(kit->find("confirmDialog.confirm"));
        kit->click(kit->find("esim.tab.mine"));
        if (!kit->waitFor([&] { return kit->find("esim.owned.8988247000001234567") != nullptr; }))
            return ::testing::AssertionFailure() << "no owned eSIM";
        kit->click(kit->find("esim.owned.8988247000001234567"));
        if (!kit->waitFor([&] { return kit->viewModel() && kit->viewModel()->property("installable").toBool(); }))
            return ::testing::AssertionFailure() << "no eSIM detail";
        kit->click(kit->find("esimLive.action"));
        if (!kit->router().location().endsWith(QStringLiteral("/install")))
            return ::testing::AssertionFailure() << "no install screen";
        kit->click(kit->find("tabBar.tab3"));
        kit->click(kit->scrolledTo(kit->find("more.settings")));
        if (kit->router().location() != QStringLiteral("/settings"))
            return ::testing::AssertionFailure() << "no settings";
        return ::testing::AssertionSuccess();
    }

    // Switches the language the way the language screen does, once the app has applied the one
    // it starts with.
    ::testing::AssertionResult switchTo(l10n::AppLocale locale)
    {
        const auto controller = kit->app().container().read(korvelLocaleProvider);
        if (!kit->waitFor([&] { return controller->state().hasValue(); }))
            return ::testing::AssertionFailure() << "the start's language was not applied";
        testing::wait(controller->setLocale(locale));
        if (l10n::LocaleSettings::instance().currentLocale() != locale)
            return ::testing::AssertionFailure() << "not switched";
        return ::testing::AssertionSuccess();
    }

    // Each area's texts, read the way a user sees them: its tab shown, settled.
    AreaTexts texts()
    {
        AreaTexts shown;
        for (int tab : {0, 1, 3}) {
            kit->click(kit->find(QStringLiteral("tabBar.tab%1").arg(tab)));
            kit->settle(60);
            shown[tab] = kit->visibleTexts();
        }
        return shown;
    }

    testing::SignedInApp app;
    std::unique_ptr<testing::JourneyKit> kit;
};

TEST(LocaleSwitchJourneyTest, OpenScreensShowTheChosenLanguageAtOnce)
{
    // What each area shows when opened in Arabic: the texts a live switch must reach.
    AreaTexts arabic;
    {
        OpenAreas fresh;
        ASSERT_TRUE(fresh.switchTo(l10n::AppLocale::arSa));
        ASSERT_TRUE(fresh.open());
        arabic = fresh.texts();
        ASSERT_TRUE(fresh.switchTo(l10n::AppLocale::en));
    }

    OpenAreas areas;
    ASSERT_TRUE(areas.switchTo(l10n::AppLocale::en));
    ASSERT_TRUE(areas.open());
    const AreaTexts english = areas.texts();
    ASSERT_NE(english, arabic) << "the areas read the catalogue";

    ASSERT_TRUE(areas.switchTo(l10n::AppLocale::arSa));
    const AreaTexts switched = areas.texts();
    for (const auto& [tab, texts] : arabic)
        EXPECT_EQ(switched.at(tab), texts) << "tab " << tab << " after the switch to Arabic";

    ASSERT_TRUE(areas.switchTo(l10n::AppLocale::en));
    const AreaTexts back = areas.texts();
    for (const auto& [tab, texts] : english)
        EXPECT_EQ(back.at(tab), texts) << "tab " << tab << " after the switch back to English";
}

// The eSIM screens opened from a link with a malformed ICCID say so in the language chosen since.
TEST(LocaleSwitchJourneyTest, TheNoticeOfAMalformedEsimLinkFollowsTheSwitch)
{
    const char* const locations[] = {"/esim/owned/not-an-iccid", "/esim/owned/not-an-iccid/install"};
    for (const char* location : locations) {
        SCOPED_TRACE(location);
        OpenAreas areas;
        ASSERT_TRUE(areas.switchTo(l10n::AppLocale::en));
        areas.kit->open(QString::fromLatin1(location));
        ASSERT_TRUE(
            areas.kit->waitFor([&] { return areas.kit->visibleTexts().contains(QStringLiteral("eSIM not found")); }));

        ASSERT_TRUE(areas.switchTo(l10n::AppLocale::frFr));
        areas.kit->settle();
        const QStringList shown = areas.kit->visibleTexts();
        EXPECT_TRUE(shown.contains(QStringLiteral("eSIM introuvable"))) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("eSIM not found")));
        ASSERT_TRUE(areas.switchTo(l10n::AppLocale::en));
    }
}

}  // namespace
}  // namespace korvel
