#include "router/router.h"

#include "esim_screens.h"
#include "kit/app/journey_kit.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvel {
namespace {

constexpr char kJourneyCatalogue[] = R"({"plans":[
  {"id":"fr-5","plan_code":"FR5","name":"France 5 GB","countries":["FR"],"group_name":"Europe","data_mb":5120,
   "data_label":"5 GB","validity_days":30,"amount_cents":1200,"price_display":"$12.00"},
  {"id":"fj-1","plan_code":"FJ1","name":"Fiji 1 GB","countries":["FJ"],"group_name":"Oceania","data_mb":1024,
   "data_label":"1 GB","validity_days":7,"amount_cents":500,"price_display":"$5.00"},
  {"id":"jp-3","plan_code":"JP3","name":"Japan 3 GB","countries":["JP"],"group_name":"Asia","data_mb":3072,
   "data_label":"3 GB","validity_days":7,"amount_cents":900,"price_display":"$9.00"}]})";
constexpr char kJourneyEsim[] = R"({"iccid":"8988247000001234567","state":"pending","country":"JP",
  "planName":"Japan 7 Days 3GB","dataLabel":"3 GB","lpa":"LPA:1$smdp.example$CODE-1"})";
const std::string kJourneyIccid = "8988247000001234567";
const std::string kJourneyEsimPath = "/api/me/esim/" + kJourneyIccid;

// The catalogue and one owned eSIM with its usage and top-ups, for a user signed in as u1.
void serveOneOwnedEsim(testing::SignedInApp& app)
{
    testing::EsimScreens::serveOwnedEsim(app.backend.server, kJourneyCatalogue, kJourneyEsim, kJourneyIccid);
    testing::EsimScreens::serveFlags(app.backend.server);
    app.signIn();
}

std::vector<Override> esimOverrides(testing::SignedInApp& app)
{
    return app.overrides({
        esimClientProvider.overrideWithValue(std::make_shared<EsimClient>(app.baseUrl(), app.http, app.backend.clock)),
        esimFlagHostProvider.overrideWithValue(app.backend.server.url(QString())),
        urlLauncherProvider.overrideWithValue(std::make_shared<testing::RecordingLauncher>()),
    });
}

// A signed-in user browses Europe, opens a plan and buys it (which on the desktop ends in the
// launch failure), then opens their eSIM and its install screen.
TEST(EsimJourneyTest, ASignedInUserBuysAPlanThenInstallsTheirEsim)
{
    testing::SignedInApp app;
    app.backend.server.on(
        "POST", "/api/esim/orders",
        testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"));
    serveOneOwnedEsim(app);
    testing::JourneyKit kit(esimOverrides(app));
    ASSERT_TRUE(kit.router().shellVisible());

    kit.click(kit.find("tabBar.tab1"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") != nullptr; }));
    kit.click(kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.unsupportedNotice") == nullptr; }));

    kit.click(kit.find("esim.tab.market"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/region/europe") != nullptr; }));

    // A country typed whole into the search: every key stays in the field while the rows narrow.
    kit.click(kit.find("esim.mode.countries"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/country/FJ") != nullptr; }));
    QQuickItem* search = kit.find("esim.search");
    kit.click(search);
    kit.type(QStringLiteral("japan"));
    EXPECT_EQ(kit.shownText(search), QStringLiteral("japan"));
    EXPECT_TRUE(search->isAncestorOf(kit.focusedItem()));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/country/FJ") == nullptr; }));
    EXPECT_NE(kit.find("esim.browse./esim/country/JP"), nullptr);
    kit.click(kit.find("searchField.clear"));
    EXPECT_EQ(kit.shownText(search), QString());
    kit.click(kit.find("esim.mode.regions"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.browse./esim/region/europe") != nullptr; }));
    kit.click(kit.find("esim.browse./esim/region/europe"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimScope.plan.fr-5") != nullptr; }));
    kit.click(kit.find("esimScope.plan.fr-5"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/fr-5"));

    kit.click(kit.find("esimDetail.buy"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimCheckout.continue") != nullptr; }));
    kit.click(kit.find("esimCheckout.continue"));
    ASSERT_TRUE(kit.waitFor([&] {
        const QQuickItem* failure = kit.find("esimCheckout.failure");
        return failure && failure->isVisible();
    }));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Couldn't open the payment page. Please try again.")));
    kit.click(kit.find("esimCheckout.close"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esimCheckout") == nullptr; }));

    kit.click(kit.find("esimDetail.back"));
    kit.click(kit.find("esimScope.back"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
    kit.click(kit.find("esim.tab.mine"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("esim.owned.8988247000001234567") != nullptr; }));
    kit.click(kit.find("esim.owned.8988247000001234567"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("PENDING")); }));
    kit.click(kit.find("esimLive.action"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567/install"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Install Japan eSIM")); }));
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("LPA:1$smdp.example$CODE-1")));
}

// A signed-in user opens their eSIM and its install screen, then signs out, or someone else signs
// in: neither screen shows anything of the first account, each shows why.
TEST(EsimJourneyTest, NothingOfOneAccountStaysOnTheEsimScreensAfterItLeaves)
{
    const struct {
        const char* change;
        const char* installNotice;
        const char* detailNotice;
    } cases[] = {
        {"sign-out", "Sign in to install your eSIM.", "Sign in to view your eSIM details."},
        {"another account", "We could not find that eSIM in your account. Check the link and try again.",
         "We could not find that eSIM in your account. Check the link and try again."},
    };
    for (const auto& c : cases) {
        testing::SignedInApp app;
        serveOneOwnedEsim(app);
        testing::JourneyKit kit(esimOverrides(app));
        kit.open(QStringLiteral("/esim/owned/8988247000001234567"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("PENDING")); })) << c.change;
        kit.click(kit.find("esimLive.action"));
        ASSERT_TRUE(kit.waitFor([&] {
            return kit.visibleTexts().contains(QStringLiteral("LPA:1$smdp.example$CODE-1"));
        })) << c.change;

        if (std::string_view(c.change) == "sign-out") {
            testing::wait(app.session->signOut());
        } else {
            app.backend.server.on("GET", kJourneyEsimPath, testing::ScriptedReply::json(404, R"({"status":404})"));
            app.signIn(QStringLiteral("u2"), QStringLiteral("a2"));
        }
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QString::fromUtf8(c.installNotice)); }))
            << c.change;
        EXPECT_EQ(kit.router().location(), QStringLiteral("/esim/owned/8988247000001234567/install")) << c.change;
        for (const char* secret : {"LPA:1$smdp.example$CODE-1", "Install Japan eSIM", "JP"})
            EXPECT_FALSE(kit.visibleTexts().contains(QString::fromUtf8(secret))) << c.change << ": " << secret;
        EXPECT_FALSE(kit.find("esimInstall.qr")->isVisible()) << c.change;

        kit.click(kit.find("esimInstall.back"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QString::fromUtf8(c.detailNotice)); }))
            << c.change;
        for (const char* secret : {"PENDING", "Japan", "Japan 7 Days 3GB"})
            EXPECT_FALSE(kit.visibleTexts().contains(QString::fromUtf8(secret))) << c.change << ": " << secret;
    }
}

}  // namespace
}  // namespace korvel
