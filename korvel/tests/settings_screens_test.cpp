#include "dev_config.h"
#include "devices_client.h"
#include "features/auth/data/auth_storage.h"
#include "features/more/presentation/korvel_more_hub_view_model.h"
#include "features/settings/application/devices_providers.h"
#include "features/settings/application/profile_providers.h"
#include "features/settings/presentation/korvel_settings_view_model.h"
#include "features/settings/presentation/settings_texts.h"
#include "features/settings/presentation/version_tap_counter.h"
#include "features/vpn/application/v2ray_engine.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "leading_icon.h"
#include "platform/platform_providers.h"
#include "profile_client.h"
#include "router/router.h"
#include "ui/korvel/korvel_copy.h"
#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "vpn_settings_checks.h"

#include "accessible_reading.h"
#include "screen_reader.h"
#include "signed_in_app.h"

#include "kit/app/fixed_system_info.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"
#include "locale_captions.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

TEST(SettingsTextsTest, NamesAndInitialsFromTheProfile)
{
    const struct {
        const char* address;
        const char* name;
        const char* initials;
    } cases[] = {
        {"mia.lopez_r@example.com", "Mia Lopez R", "ML"},
        {"ada@example.com", "Ada", "AD"},
        {"x@example.com", "X", "X"},
        {"--@example.com", "Fallback", "FA"},
        {"@example.com", "Fallback", "FA"},
        {"…", "Fallback", "FA"},
    };
    for (const auto& c : cases) {
        const QString name = nameFromEmail(QString::fromUtf8(c.address), QStringLiteral("Fallback"));
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.address;
        EXPECT_EQ(initialsFrom(name), QString::fromUtf8(c.initials)) << c.address;
    }
    EXPECT_EQ(initialsFrom(QStringLiteral("   ")), QStringLiteral("?"));
}

TEST(SettingsTextsTest, ADnsEntryIsTakenOnlyWhenEveryPieceIsAnAddress)
{
    const QStringList defaults{QStringLiteral("9.9.9.9"), QStringLiteral("149.112.112.112")};
    const struct {
        const char* text;
        std::optional<QStringList> servers;
    } cases[] = {
        {" , ,  ", defaults},
        {"", defaults},
        {"1.1.1.1, 8.8.8.8 1.1.1.1", QStringList{"1.1.1.1", "8.8.8.8"}},
        {"0.0.0.0,255.255.255.255", QStringList{"0.0.0.0", "255.255.255.255"}},
        {"2606:4700:4700::1111, ::1", QStringList{"2606:4700:4700::1111", "::1"}},
        {"256.1.1.1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.a", std::nullopt},
        {"dns.example", std::nullopt},
        {"1.1.1.1, +1.2.3.4", std::nullopt},
        {"1.1.1.1, not:an:address", std::nullopt},
        {"fe80::1%eth0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDnsInput(QString::fromLatin1(c.text), defaults), c.servers) << c.text;
}

TEST(SettingsTextsTest, SevenTapsWithinThreeSecondsMakeASwitch)
{
    using std::chrono::milliseconds;
    const struct {
        const char* name;
        std::vector<int> tapsAtMs;
        int switches;
    } cases[] = {
        {"seven quick taps", {0, 100, 200, 300, 400, 500, 600}, 1},
        {"six taps", {0, 100, 200, 300, 400, 500}, 0},
        {"the seventh exactly three seconds after the first", {0, 500, 1000, 1500, 2000, 2500, 3000}, 1},
        {"the seventh just after three seconds", {0, 500, 1000, 1500, 2000, 2500, 3001}, 0},
        {"fourteen quick taps", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 2},
        {"a slow start, then seven quick ones", {0, 3500, 3600, 3700, 3800, 3900, 4000, 4100}, 1},
    };
    for (const auto& c : cases) {
        testing::FakeClock clock;
        const TimePoint start = clock.now();
        VersionTapCounter counter;
        int switches = 0;
        for (int at : c.tapsAtMs) {
            clock.advance(milliseconds(at) - std::chrono::duration_cast<milliseconds>(clock.now() - start));
            switches += counter.tap(clock.now()) ? 1 : 0;
        }
        EXPECT_EQ(switches, c.switches) << c.name;
    }
}

// The settings hub and the services hub against a loopback back end, with an idle VPN engine.
class SettingsPagesTest : public ::testing::Test {
protected:
    SettingsPagesTest()
    {
        KorvelDevConfig::loadFromPrefs(*prefs);
        testing::wait(
            app.keychain->write(QString::fromLatin1(AuthStorage::kClientDeviceIdKey), QStringLiteral("dev-1")));
        app.backend.server.on("GET", "/api/me/profile",
                              testing::ScriptedReply::json(200, R"({"email":"mia.lopez_r@example.com"})"));
        app.backend.server.on("POST", "/api/me/devices", testing::ScriptedReply::json(201, R"({"data":{"id":"s1"}})"));
        app.backend.server.on("GET", "/api/me/devices",
                              testing::ScriptedReply::json(200, R"({"data":[{"sid":"s1"},{"sid":"s2"},{"sid":"s3"}],
                                                             "active_count":3,"other_count":2})"));
        app.backend.server.on("POST", "/api/auth/logout", testing::ScriptedReply::json(200, "{}"));
    }

    template<typename T>
    T* viewModel()
    {
        return qobject_cast<T*>(kit.viewModel());
    }

    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<testing::MemoryPreferencesStore> prefs = std::make_shared<testing::MemoryPreferencesStore>();
    testing::SignedInApp app;
    ProfileClient profiles{app.baseUrl(), app.http, app.backend.clock};
    ProviderContainer container{app.overrides({
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        snackbarQueueProvider.overrideWithValue(std::make_shared<ui::SnackbarQueue>(*clock)),
        sharedPreferencesProvider.overrideWithValue(std::shared_ptr<PreferencesStore>(prefs)),
        systemInfoProvider.overrideWithValue([] {
            auto info = std::make_shared<testing::FixedSystemInfo>();
            info->package.buildNumber = QStringLiteral("41");
            return info;
        }()),
        profileClientProvider.overrideWithValue(std::shared_ptr<ProfileClient>(std::shared_ptr<void>(), &profiles)),
        devicesClientProvider.overrideWithValue(
            std::make_shared<DevicesClient>(app.baseUrl(), app.http, app.backend.clock)),
        mobileVpnClientProvider.overrideWithValue(
            std::make_shared<MobileVpnClient>(app.baseUrl(), std::make_shared<NetworkHttpClient>())),
    })};
    testing::PageKit kit{container};
};

TEST_F(SettingsPagesTest, TheHubShowsTheAccountTheConnectionAndTheApp)
{
    app.signIn();
    kit.show("/settings");
    auto* hub = viewModel<KorvelSettingsViewModel>();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(kit.waitFor([&] { return hub->versionText() == QStringLiteral("v2.3.0 · build 41"); }))
        << hub->versionText().toStdString();
    ASSERT_TRUE(kit.waitFor([&] { return !hub->profileLoading() && hub->devicesSubtitle().contains(u'2'); }))
        << hub->devicesSubtitle().toStdString();
    EXPECT_EQ(hub->profileName(), QStringLiteral("Mia Lopez R"));
    EXPECT_EQ(hub->profileInitials(), QStringLiteral("ML"));
    kit.settle();
    const QStringList shown = kit.visibleTexts();
    const auto& texts = l10n::tr().settings;
    for (const QString& text :
         {texts.killSwitch(), QStringLiteral("VPN IPv6"), QStringLiteral("VPN DNS"), texts.resetVpn(),
          QStringLiteral("Optimized Network"), QStringLiteral("V2.3.0 · BUILD 41"), texts.affiliate()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(kit.find("settings.developer")->isVisible());
    // At phone width the values at the rows' ends show whole; the subtitles give way.
    for (const char* name : {"settings.proxyMode.value", "settings.dns.value"}) {
        const QQuickItem* value = kit.find(QLatin1String(name));
        ASSERT_TRUE(value) << name;
        EXPECT_FALSE(value->property("text").toString().isEmpty()) << name;
        EXPECT_FALSE(value->property("truncated").toBool())
            << name << ": " << value->property("text").toString().toStdString();
    }
    kit.gallery("settings", "hub", "signed-in");
    // The appearance segments show a desktop, a sun and a moon.
    for (const auto& [segment, icon] : {std::pair{"system", "desktop"}, {"light", "sun"}, {"dark", "moon"}}) {
        const auto* shown = kit.find(QStringLiteral("settings.theme.") + QLatin1String(segment));
        ASSERT_TRUE(shown) << segment;
        const auto* glyph = shown->findChild<ui::KorvelIcon*>();
        ASSERT_TRUE(glyph) << segment;
        EXPECT_EQ(glyph->name(), QLatin1String(icon)) << segment;
    }
    // The proxy-mode row shows a route, the rules row a rule, the DNS row a server, the reset row the
    // platform's refresh, the notifications row a bell; each as large in its tile as the platform's
    // icons, the reset's white on the danger colour too.
    for (const auto& [row, icon] : {std::pair{"settings.proxyMode", "route"},
                                    {"settings.vpnRules", "rule"},
                                    {"settings.dns", "server"},
                                    {"settings.resetVpn", "reload"},
                                    {"settings.notifications", "bell"}}) {
        auto* shown = kit.find(QLatin1String(row));
        ASSERT_TRUE(shown) << row;
        const ui::KorvelIcon* drawn = nullptr;
        QStringList glyphs;
        for (const auto* glyph : shown->findChildren<ui::KorvelIcon*>()) {
            glyphs.append(glyph->name());
            if (glyph->name() == QLatin1String(icon))
                drawn = glyph;
        }
        ASSERT_TRUE(drawn) << row << ": " << glyphs.join(", ").toStdString();
        // The rules row shows only in developer mode.
        if (!shown->isVisible())
            continue;
        kit.scrolledTo(shown);
        EXPECT_TRUE(testing::iconFillsItsBox(kit.render(false), *drawn)) << row;
    }
    const QStringList order = kit.tabOrder(5);
    for (const char* name : {"settings.back", "settings.profile", "settings.region", "settings.devices"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
}

TEST_F(SettingsPagesTest, SevenTapsOnTheVersionSwitchDeveloperModeBothWays)
{
    app.signIn();
    kit.show("/settings");
    auto* hub = viewModel<KorvelSettingsViewModel>();
    ASSERT_TRUE(hub);
    kit.settle();
    QQuickItem* version = kit.find("settings.version");
    for (int round = 0; round < 2; ++round) {
        for (int tap = 0; tap < 7; ++tap) {
            kit.click(kit.scrolledTo(version));
            clock->advance(std::chrono::milliseconds(400));
        }
        const bool on = round == 0;
        ASSERT_TRUE(kit.waitFor([&] { return hub->devMode() == on; })) << round;
        EXPECT_EQ(prefs->getBool(QString::fromLatin1(KorvelDevConfig::kPrefKey)), on);
        EXPECT_EQ(kit.find("settings.developer")->isVisible(), on);
        EXPECT_EQ(kit.find("settings.vpnRules")->isVisible(), on);
        EXPECT_EQ(container.read(snackbarQueueProvider)->current(),
                  on ? QStringLiteral("Developer mode ON") : QStringLiteral("Developer mode OFF"));
        if (on)
            kit.gallery("settings", "hub", "developer-mode", false);
    }
}

TEST_F(SettingsPagesTest, TheDnsSheetSavesOnlyAddresses)
{
    app.signIn();
    kit.show("/settings");
    auto engine = container.read(v2rayEngineProvider);
    kit.click(kit.scrolledTo(kit.find("settings.dns")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("settings.dns.save") != nullptr; }));
    kit.click(kit.find("settings.dns.field"));
    kit.press(Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : QStringLiteral("1.1.1.1, 300.1.1.1"))
        kit.press(c == u'.' ? Qt::Key_Period
                            : (c == u',' ? Qt::Key_Comma : (c == u' ' ? Qt::Key_Space : Qt::Key(c.unicode()))));
    kit.click(kit.find("settings.dns.save"));
    EXPECT_EQ(kit.find("settings.dns.error")->property("text").toString(),
              QStringLiteral("Use valid IP addresses, separated by commas."));
    EXPECT_EQ(testing::AccessibleReading(kit.page())
                  .misread(kit.find("settings.dns.error"), QAccessible::StaticText,
                           QStringLiteral("Use valid IP addresses, separated by commas.")),
              "")
        << "a screen reader finds the refusal where it shows";
    kit.settle();
    kit.gallery("settings", "dns-sheet", "refused", false);
    kit.click(kit.find("settings.dns.reset"));
    EXPECT_FALSE(kit.find("settings.dns.error")->isVisible());
    EXPECT_EQ(kit.shownText(kit.find("settings.dns.field")), l10n::tr().settings.vpnDnsEditor.hint())
        << "the field shows the defaults that Save then stores";
    kit.click(kit.find("settings.dns.save"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("settings.dns.save"); })) << "closes after a valid save";
    EXPECT_EQ(engine->dnsServers(), vpn::defaultVpnDnsServers());
}

// The sheet closes as the mode is set, and a screen reader is told the mode chosen by its label
// (no snackbar tells it); choosing the mode in force says nothing.
TEST_F(SettingsPagesTest, TheProxyModeSheetClosesThenSetsTheMode)
{
    app.signIn();
    kit.show("/settings");
    auto engine = container.read(v2rayEngineProvider);
    kit.click(kit.scrolledTo(kit.find("settings.proxyMode")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("settings.mode.fullGlobal") != nullptr; }));
    kit.settle();
    kit.gallery("settings", "proxy-mode-sheet", "optimized", false);
    kit.press(Qt::Key_Escape);
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("settings.mode.fullGlobal"); }));

    const auto& modes = l10n::tr().settings.vpnRoutingMode;
    const struct {
        const char* option;
        VpnRoutingMode mode;
        const char* row;
        QString label;
        bool said;
    } cases[] = {
        {"settings.mode.fullGlobal", VpnRoutingMode::fullGlobal, "Full Global", modes.fullGlobal(), true},
        {"settings.mode.fullGlobal", VpnRoutingMode::fullGlobal, "Full Global", modes.fullGlobal(), false},
        {"settings.mode.pac", VpnRoutingMode::pac, "Optimized Network", modes.optimizedNetwork(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        kit.click(kit.scrolledTo(kit.find("settings.proxyMode")));
        ASSERT_TRUE(kit.waitFor([&] { return kit.find(QLatin1String(c.option)) != nullptr; }));
        const int before = testing::timesSaid(kit.page());
        kit.click(kit.find(QLatin1String(c.option)));
        ASSERT_TRUE(kit.waitFor([&] { return engine->routingMode() == c.mode; }));
        ASSERT_TRUE(kit.waitFor([&] { return !kit.find(QLatin1String(c.option)); }));
        EXPECT_EQ(viewModel<KorvelSettingsViewModel>()->routingModeLabel(), QLatin1String(c.row));
        EXPECT_EQ(testing::timesSaid(kit.page()), before + (c.said ? 1 : 0));
        EXPECT_EQ(testing::lastSaid(kit.page()), c.label);
    }
    EXPECT_TRUE(container.read(snackbarQueueProvider)->current().isEmpty());
}

TEST_F(SettingsPagesTest, TheResetSheetDisconnectsAndCloses)
{
    app.signIn();
    kit.show("/settings");
    kit.click(kit.scrolledTo(kit.find("settings.resetVpn")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("settings.reset.confirm") != nullptr; }));
    kit.settle();
    kit.gallery("settings", "reset-sheet", "open", false);
    // A screen reader meets a dialog named by the question, then reads the question, what it does
    // and both answers, in that order.
    const auto& texts = l10n::tr().settings;
    EXPECT_EQ(testing::AccessibleReading(kit.page())
                  .misreadInOrder({
                      {texts.resetVpnConfirmTitle(), QAccessible::Dialog},
                      {texts.resetVpnConfirmTitle(), QAccessible::Heading},
                      {texts.resetVpnConfirmBody(), QAccessible::StaticText},
                      {l10n::tr().common.cancel(), QAccessible::Button},
                      {texts.resetVpn(), QAccessible::Button},
                  }),
              "");
    const auto* icon = qobject_cast<ui::KorvelIcon*>(kit.find("settings.reset.icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->name(), QStringLiteral("reload"));
    EXPECT_TRUE(testing::iconFillsItsBox(kit.render(false), *icon));
    // The confirming button is filled in the danger colour, just inside its edge and beside its caption.
    QQuickItem* confirm = kit.find("settings.reset.confirm");
    const QPointF inside = confirm->mapToScene(QPointF(4, confirm->height() / 2));
    EXPECT_EQ(kit.render(false).pixel(inside.toPoint()), ui::KorvelTokens::light().danger().rgb());
    kit.click(kit.find("settings.reset.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("settings.reset.confirm"); }));
}

// The sheets whose two buttons share a row, half each: every caption shows whole inside its
// button in every locale, on two lines where one does not hold it.
TEST_F(SettingsPagesTest, TheSheetsButtonsSideBySideShowTheirWholeCaptionsInEveryLocale)
{
    const struct {
        const char* row;
        const char* picture;
        const char* buttons[2];
    } sheets[] = {
        {"settings.dns", "dns-sheet", {"settings.dns.reset", "settings.dns.save"}},
        {"settings.resetVpn", "reset-sheet", {"settings.reset.cancel", "settings.reset.confirm"}},
    };
    app.signIn();
    kit.show("/settings");
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.row);
        kit.click(kit.scrolledTo(kit.find(QLatin1String(sheet.row))));
        ASSERT_TRUE(kit.waitFor([&] { return kit.find(QLatin1String(sheet.buttons[1])) != nullptr; }));
        testing::inEveryLocale([&](l10n::AppLocale locale, const QString&) {
            // Drawn, so the captions are laid out as shown.
            static_cast<void>(kit.render(false));
            for (const char* button : sheet.buttons) {
                SCOPED_TRACE(button);
                testing::expectWholeCaptionInside(kit.find(QLatin1String(button)));
            }
            if (locale == l10n::AppLocale::tkTm)
                kit.gallery("settings", QLatin1String(sheet.picture), QStringLiteral("tk-TM"), false);
        });
        kit.press(Qt::Key_Escape);
        ASSERT_TRUE(kit.waitFor([&] { return !kit.find(QLatin1String(sheet.buttons[1])); }));
    }
}

TEST_F(SettingsPagesTest, SigningOutEndsOnTheWelcomeScreen)
{
    app.signIn();
    kit.show("/settings");
    kit.click(kit.scrolledTo(kit.find("settings.signOut")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/onboard/welcome"); }));
    EXPECT_FALSE(app.session->isSignedIn());
}

TEST_F(SettingsPagesTest, TheServicesHubListsTheSuiteAndLeadsGuestsToTheWelcomeScreen)
{
    kit.show("/more");
    auto* more = viewModel<KorvelMoreHubViewModel>();
    ASSERT_TRUE(more);
    ASSERT_TRUE(kit.waitFor([&] { return more->footer() == QStringLiteral("KORVEL ONE · v2.3.0 · BUILD 41"); }));
    kit.settle();
    const QStringList shown = kit.visibleTexts();
    for (const char* title : {"Drive", "Vault", "Identity", "Agents"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(title))) << title;
    EXPECT_TRUE(shown.contains(l10n::tr().moreHub.network.title()));
    kit.gallery("more", "hub", "guest");
    kit.click(kit.scrolledTo(kit.find("more.vault")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome"));
    kit.show("/more");
    kit.click(kit.scrolledTo(kit.find("more.network")));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/network"));
}

// A screen reader reads the hub in the order it shows: each row once, whole, as one sentence
// (title, value, subtitle), the section headings, and each control with its state.
TEST_F(SettingsPagesTest, AScreenReaderHearsEachRowOfTheHubWhole)
{
    app.signIn();
    kit.show("/settings");
    auto* hub = viewModel<KorvelSettingsViewModel>();
    ASSERT_TRUE(hub);
    ASSERT_TRUE(kit.waitFor([&] { return !hub->profileLoading() && hub->devicesSubtitle().contains(u'2'); }));
    kit.settle();
    const auto& texts = l10n::tr().settings;
    const QString appearanceShown = kit.find("settings.appearance")->property("subtitle").toString();
    ASSERT_FALSE(appearanceShown.isEmpty());
    using testing::spokenRow;
    const struct {
        const char* object;
        QAccessible::Role role;
        QString name;
    } cases[] = {
        {"settings.profile", QAccessible::Button,
         spokenRow({QStringLiteral("Mia Lopez R"), QStringLiteral("mia.lopez_r@example.com")})},
        {"settings.region", QAccessible::Button,
         spokenRow({texts.region(), hub->regionCode(), texts.regionSubtitle()})},
        {"settings.devices", QAccessible::Button, spokenRow({l10n::tr().devices.title(), hub->devicesSubtitle()})},
        {"settings.killSwitch", QAccessible::ListItem, spokenRow({texts.killSwitch(), texts.killSwitchSubtitle()})},
        {"settings.killSwitch.toggle", QAccessible::CheckBox, texts.killSwitch()},
        {"settings.proxyMode", QAccessible::Button,
         spokenRow({QStringLiteral("Proxy Mode"), QStringLiteral("Optimized Network"), texts.proxyModeSubtitle()})},
        {"settings.dns", QAccessible::Button,
         spokenRow({QStringLiteral("VPN DNS"), QStringLiteral("1.1.1.1, 1.0.0.1"), texts.vpnDnsSubtitle()})},
        {"settings.resetVpn", QAccessible::Button, spokenRow({texts.resetVpn(), texts.resetVpnSubtitle()})},
        {"settings.appearance", QAccessible::ListItem, spokenRow({texts.appearance(), appearanceShown})},
        {"settings.theme.system", QAccessible::RadioButton, texts.system()},
        {"settings.theme.light", QAccessible::RadioButton, texts.appearanceLight()},
        {"settings.theme.dark", QAccessible::RadioButton, texts.appearanceDark()},
        {"settings.language", QAccessible::Button, spokenRow({texts.language(), hub->languageSubtitle()})},
        {"settings.affiliate", QAccessible::Button, texts.affiliate()},
        {"settings.signOut", QAccessible::Button, l10n::tr().common.signOut()},
        {"settings.version", QAccessible::Button, QStringLiteral("V2.3.0 · BUILD 41")},
    };
    ASSERT_EQ(hub->dnsLabel(), QStringLiteral("1.1.1.1, 1.0.0.1"));
    const testing::AccessibleReading reading(kit.page());
    qsizetype previous = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        QQuickItem* item = kit.find(QLatin1String(c.object));
        ASSERT_EQ(reading.misread(item, c.role, c.name), "");
        const qsizetype at = reading.objects().indexOf(testing::accessibleOf(item));
        EXPECT_GT(at, previous) << "after the row above it; read: " << reading.names().toStdString();
        previous = std::max(previous, at);
    }
    // The sections' captions are headings, in the catalogue's own case.
    for (const QString& heading : {l10n::tr().account.title(), texts.sectionConnection(), texts.sectionApp()}) {
        const QAccessibleInterface* face = reading.named(heading);
        ASSERT_TRUE(face) << heading.toStdString();
        EXPECT_EQ(face->role(), QAccessible::Heading) << heading.toStdString();
    }
    // The appearance segment says which mode is the current one, and only that one.
    const QString mode = kit.find("settings.theme.light")->property("selected").toBool() ? QStringLiteral("light")
        : kit.find("settings.theme.dark")->property("selected").toBool()                 ? QStringLiteral("dark")
                                                                                         : QStringLiteral("system");
    for (const char* segment : {"system", "light", "dark"}) {
        const QAccessible::State state =
            testing::accessibleOf(kit.find(QStringLiteral("settings.theme.") + QLatin1String(segment)))->state();
        EXPECT_EQ(bool(state.checked), mode == QLatin1String(segment)) << segment;
    }
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 20), QStringList{});
}

// A screen reader's press (and toggle, on the appearance modes) does what a click does, on every
// row, mode and link of the hub and on its sheet's choices.
TEST_F(SettingsPagesTest, AScreenReadersPressDoesWhatAClickDoes)
{
    app.signIn();
    auto engine = container.read(v2rayEngineProvider);
    const auto location = [&](const char* at) {
        return [&, at] { return kit.router().location() == QLatin1String(at); };
    };
    const auto current = [&](const char* segment) {
        return [&, segment] { return kit.find(QLatin1String(segment))->property("selected").toBool(); };
    };
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const struct {
        const char* object;
        QString action;
        std::function<bool()> done;
    } cases[] = {
        {"settings.theme.dark", press, current("settings.theme.dark")},
        {"settings.theme.light", toggle, current("settings.theme.light")},
        {"settings.theme.system", press, current("settings.theme.system")},
        {"settings.proxyMode", press, [&] { return kit.find("settings.mode.fullGlobal") != nullptr; }},
        {"settings.profile", press, location("/settings/account")},
        {"settings.region", press, location("/settings/language")},
        {"settings.language", press, location("/settings/language")},
        {"settings.signOut", press, location("/onboard/welcome")},
    };
    // The proxy-mode sheet's choices are radio buttons, checked while chosen, pressed the same way.
    kit.show("/settings");
    kit.settle();
    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("settings.proxyMode"))));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("settings.mode.fullGlobal") != nullptr; }));
    QAccessibleInterface* fullGlobal = testing::accessibleOf(kit.find("settings.mode.fullGlobal"));
    EXPECT_EQ(fullGlobal->role(), QAccessible::RadioButton);
    EXPECT_EQ(fullGlobal->text(QAccessible::Description), l10n::tr().settings.vpnRoutingMode.fullGlobalDesc());
    EXPECT_TRUE(testing::accessibleOf(kit.find("settings.mode.pac"))->state().checked);
    ASSERT_TRUE(testing::doAccessibleAction(fullGlobal));
    EXPECT_TRUE(kit.waitFor([&] { return engine->routingMode() == VpnRoutingMode::fullGlobal; }));
    EXPECT_TRUE(kit.waitFor([&] { return !kit.find("settings.mode.fullGlobal"); })) << "closes as after a click";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        kit.show("/settings");
        ASSERT_TRUE(kit.waitFor([&] { return !viewModel<KorvelSettingsViewModel>()->profileLoading(); }));
        kit.settle();
        ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find(QLatin1String(c.object))), c.action));
        EXPECT_TRUE(kit.waitFor(c.done));
    }
}

// The services hub to a screen reader: each service's card heard whole, its press opening it.
TEST_F(SettingsPagesTest, AScreenReaderHearsEachServiceWholeAndPressOpensIt)
{
    app.signIn();
    kit.show("/more");
    auto* more = viewModel<KorvelMoreHubViewModel>();
    ASSERT_TRUE(more);
    ASSERT_TRUE(kit.waitFor([&] { return !more->footer().isEmpty(); }));
    kit.settle();
    const auto& hub = l10n::tr().moreHub;
    using testing::spokenRow;
    const struct {
        const char* object;
        QString name;
        const char* opens;
    } cases[] = {
        {"more.network", spokenRow({hub.network.title(), hub.network.eyebrow(), hub.network.body()}), "/network"},
        {"more.drive", spokenRow({QStringLiteral("Drive"), hub.drive.eyebrow(), hub.drive.body()}), "/drive"},
        {"more.vault", spokenRow({QStringLiteral("Vault"), hub.vault.eyebrow(), hub.vault.body()}), "/vault"},
        {"more.identity", spokenRow({QStringLiteral("Identity"), hub.identity.eyebrow(), hub.identity.body()}),
         "/identity"},
        {"more.agents", spokenRow({QStringLiteral("Agents"), hub.agents.eyebrow(), hub.agents.body()}), "/agents"},
        {"more.settings", spokenRow({hub.settings.title(), hub.settings.eyebrow(), hub.settings.body()}), "/settings"},
        {"more.mail", spokenRow({hub.email.title(), hub.email.eyebrow(), hub.email.body()}), "/mail"},
    };
    const testing::AccessibleReading reading(kit.page());
    for (const QString& text :
         {ui::KorvelCopy::of(ui::KorvelTone::technical).brand, hub.suiteEyebrow(), hub.heroTitle(), more->footer()})
        EXPECT_TRUE(reading.named(text)) << text.toStdString() << " in " << reading.names().toStdString();
    EXPECT_EQ(reading.named(hub.heroTitle())->role(), QAccessible::Heading);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(reading.misread(kit.find(QLatin1String(c.object)), QAccessible::Button, c.name), "");
    }
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 9), QStringList{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        kit.show("/more");
        kit.settle();
        ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find(QLatin1String(c.object)))));
        EXPECT_TRUE(kit.waitFor([&] { return kit.router().location().startsWith(QLatin1String(c.opens)); }))
            << kit.router().location().toStdString();
    }
}

}  // namespace
}  // namespace korvel
