/*
 * Tests the older VPN screen and the developer VMess screen, first through their plain functions
 * and a view model, then as whole pages. A page test scripts the loopback back end, shows the
 * screen through PageKit, clicks items found by name and reads back visible texts, properties or
 * the requests the server got. Replies arrive through the event loop, so tests wait for them,
 * while the simulated tunnel, the snackbars and the tickers follow a fake clock that has to be
 * advanced by hand. Steps that need both, such as connecting, alternate the two.
 */
#include "api/shared_providers.h"
#include "errors.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/presentation/dev_quick_vmess_view_model.h"
#include "features/vpn/presentation/vpn_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "ui/korvel/korvel_icon.h"
#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "leading_icon.h"
#include "signed_in_app.h"

#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <algorithm>

namespace korvel {
namespace {

// The LL suffix makes the product 64-bit; 120 of these, as used below, is 128849018880 and would
// overflow a 32-bit integer.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// The period ends at 23:30 UTC, so converting it to a zone one hour ahead would give Mar 4 where
// the tests expect Mar 3. The speed limits are filled in for every case, which leaves
// throttleActive to decide whether they matter.
VpnUsage usage(qint64 used, qint64 warningAt, qint64 cap, bool throttled = false)
{
    VpnUsage u;
    u.periodEnd = QDateTime(QDate(2027, 3, 3), QTime(23, 30), Qt::UTC);
    u.bytesUsed = used;
    u.bytesWarningAt = warningAt;
    u.bytesThrottleAt = cap;
    u.throttleActive = throttled;
    u.throttleDownMbps = 5;
    u.throttleUpMbps = 1;
    return u;
}

TEST(OlderVpnScreenTest, TheUsageCardReadsTheFigures)
{
    // The used figure has two decimals below 10 and one from 10 up, so 5 GiB reads "5.00" and
    // exactly 10 GiB reads "10.0", while the cap is shown whole. Sizes are divided by 1024 three
    // times although the label says GB. The last case is past its warning threshold as well as
    // throttled, and throttled must win.
    const struct {
        const char* name;
        VpnUsage usage;
        const char* used;
        UsageCard::Level level;
        const char* bannerTitle;
    } cases[] = {
        {"5 GiB of 100", usage(5 * kGiB, 80 * kGiB, 100 * kGiB), "5.00 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"12.34 GiB", usage(qint64(12.34 * kGiB), 80 * kGiB, 100 * kGiB), "12.3 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"exactly 10 GiB", usage(10 * kGiB, 80 * kGiB, 100 * kGiB), "10.0 GB / 100 GB this month",
         UsageCard::Level::normal, ""},
        {"a zero warning threshold warns", usage(kGiB, 0, 100 * kGiB), "1.00 GB / 100 GB this month",
         UsageCard::Level::warning, "1 % of your monthly allowance used"},
        {"throttled shows only the red banner", usage(120 * kGiB, 0, 100 * kGiB, true), "120.0 GB / 100 GB this month",
         UsageCard::Level::throttled, "Fair-use cap reached"},
    };
    for (const auto& c : cases) {
        const UsageCard card = UsageCard::of(c.usage);
        EXPECT_EQ(card.used, QString::fromUtf8(c.used)) << c.name;
        EXPECT_EQ(card.level, c.level) << c.name;
        EXPECT_EQ(card.bannerTitle, QString::fromUtf8(c.bannerTitle)) << c.name;
        EXPECT_EQ(card.resets, QStringLiteral("resets Mar 3")) << c.name;
    }
    // The speeds come from the 5 and 1 set in usage(), and the date is the one in the reset line.
    EXPECT_EQ(UsageCard::of(usage(120 * kGiB, 0, 100 * kGiB, true)).bannerBody,
              QStringLiteral("Speeds limited to 5 Mbps down / 1 Mbps up until Mar 3. Your connection stays up \u2014 "
                             "kill switch + always-on are unaffected."));
}

TEST(OlderVpnScreenTest, ServerLinesAndListErrors)
{
    // Without a city the line opens with the country code instead.
    VpnServer noCity{
        .id = "a", .name = "A", .countryIso2 = "DE", .protocols = {VpnProtocol::wireguard, VpnProtocol::vmessGrpc}};
    EXPECT_EQ(hostedServerSubtitle(noCity), QStringLiteral("DE \u00b7 wireguard, vmessGrpc"));
    // An empty protocol list still leaves the separator and its trailing space in the line.
    VpnServer noProtocols{.id = "b", .name = "B", .countryIso2 = "SE", .city = QStringLiteral("Stockholm")};
    EXPECT_EQ(hostedServerSubtitle(noProtocols), QStringLiteral("Stockholm \u00b7 "));

    // The code "vpn_server_not_found" selects a fixed text, while an API error without that code
    // shows its own title. Transport failures and unknown exceptions have a fixed text each.
    Problem gone = Problem::fallback(404);
    gone.code = QStringLiteral("vpn_server_not_found");
    Problem other = Problem::fallback(409);
    other.title = QStringLiteral("Conflict here");
    const struct {
        std::exception_ptr error;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(KorvelApiException(gone)), "Server no longer available."},
        {std::make_exception_ptr(KorvelApiException(other)), "Conflict here"},
        {std::make_exception_ptr(KorvelTransportException(QStringLiteral("t"))),
         "Network error. Check your connection."},
        {std::make_exception_ptr(std::logic_error("x")), "Something went wrong."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(humaniseVpnError(c.error), QString::fromUtf8(c.text));
}

TEST(DevVmessScreenTest, ParsesOnlyAndKeepsTheGraphEmptyUntilClosed)
{
    // The first entry has the wrong scheme, the second the right scheme with a body that can't be
    // decoded. Both must come back as rows with an error, in input order, instead of throwing.
    const auto rows = parseVmessRows({QStringLiteral("vless://x@h:1"), QStringLiteral("vmess://%%%")});
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(rows[0].error);
    EXPECT_TRUE(rows[0].error->startsWith(QStringLiteral("Not a vmess URL: starts with ")))
        << rows[0].error->toStdString();
    EXPECT_TRUE(rows[1].error);
    EXPECT_TRUE(parseVmessRows({}).empty());

    auto clock = std::make_shared<testing::FakeClock>();
    ProviderContainer container({clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock))});
    // Held by pointer so that the test can destroy it halfway, as closing the screen would.
    auto viewModel = std::make_unique<DevQuickVmessViewModel>(container, QStringList{});
    EXPECT_EQ(viewModel->statusText(), QStringLiteral("macos \u00b7 parse-only"));
    // The graph has its full number of samples from the start, before the first tick.
    EXPECT_EQ(viewModel->downSamples().size(), DevQuickVmessViewModel::kSamples);
    int redraws = 0;
    QObject::connect(viewModel.get(), &DevQuickVmessViewModel::samplesChanged, [&] { ++redraws; });
    // Two redraws in 1200 ms fit an even tick of more than 400 and at most 600 ms; 500 ms, for
    // one, would fire at 500 and 1000.
    clock->advance(std::chrono::milliseconds(1200));
    EXPECT_EQ(redraws, 2);
    // The clock stands still between the rounds, so the second restart arrives while the first is
    // still showing.
    for (int i = 0; i < 2; ++i) {
        viewModel->restart();
        EXPECT_EQ(viewModel->statusText(), QStringLiteral("Restarting\u2026"));
        EXPECT_FALSE(viewModel->connected());
    }
    // Five more seconds would bring many further ticks if the timer outlived the view model.
    viewModel.reset();
    clock->advance(std::chrono::seconds(5));
    EXPECT_EQ(redraws, 2) << "closing stops the ticker";
}

// Frankfurt has no city, so its line falls back to "DE". The wire name "vmess_grpc" appears on
// screen as "vmessGrpc".
constexpr char kOlderServers[] = R"({"servers":[
    {"id":"s1","slug":"tokyo","name":"Tokyo","country_iso2":"JP","region_slug":"ap","city":"Tokyo",
     "hostname":"tokyo.example.net","protocols":["wireguard","vmess_grpc"]},
    {"id":"s2","slug":"frankfurt","name":"Frankfurt","country_iso2":"DE","region_slug":"eu",
     "hostname":"frankfurt.example.net","protocols":["wireguard"]}]})";
// Attic has no region, so its line is the status alone, without a separator.
constexpr char kOwnServers[] = R"({"data":[
    {"node_id":"n1","name":"Home box","status":"active","online":true,"region":"Oslo"},
    {"node_id":"n2","name":"Attic","status":"pending","online":false}]})";
// 81 GiB used of 100: past the 80 GiB warning.
constexpr char kWarnedUsage[] = R"({"period_end":"2027-03-03T23:30:00Z","bytes_used":86973087744,
    "bytes_warning_at":85899345920,"bytes_throttle_at":107374182400,"throttle_active":false})";
// Usage sits exactly at the cap: 107374182400 bytes is 100 GiB.
constexpr char kThrottledUsage[] = R"({"period_end":"2027-03-03T23:30:00Z","bytes_used":107374182400,
    "bytes_warning_at":85899345920,"bytes_throttle_at":107374182400,"throttle_active":true,
    "throttle_down_mbps":5,"throttle_up_mbps":1})";
// In a raw string the \n stays as two characters, which the JSON parser then turns into line
// breaks of the config. The config includes a private key, which is why copying it is tested as
// copying a secret.
constexpr char kOlderProfile[] = R"({"server":{"id":"s1","slug":"tokyo","name":"Tokyo","country_iso2":"JP",
    "region_slug":"ap","hostname":"tokyo.example.net"},
    "interface_config":"[Interface]\nPrivateKey = k\nAddress = 10.7.0.2/32\n\n[Peer]\nPublicKey = p\nEndpoint = tokyo.example.net:51820",
    "peer_public_key":"p"})";

// The older VPN screen against a loopback back end, signed in; the simulated tunnel runs on the
// test's clock.
class OlderVpnPageTest : public ::testing::Test {
protected:
    // The members below are already built when this body runs. The replies are scripted before
    // signing in, so they are in place for whatever the app asks first; a test replaces the ones
    // it wants different.
    OlderVpnPageTest()
    {
        answer("GET", "/api/vpn/servers", 200, kOlderServers);
        answer("GET", "/api/vpn/byo-servers", 200, kOwnServers);
        answer("GET", "/api/me/vpn/usage", 200, kWarnedUsage);
        app.signIn();
    }

    void answer(const char* method, const char* path, int status, const std::string& body)
    {
        app.backend.server.on(method, path, testing::ScriptedReply::json(status, body));
    }

    // Asked for anew on each call because showScreen can change the current screen. The cast gives
    // null when that screen's view model is of another type, so the Vpn screen must be shown
    // first.
    VpnViewModel* viewModel() { return qobject_cast<VpnViewModel*>(kit.viewModel()); }

    // The glyph of the icon named `name`; empty when there is none.
    QString icon(const char* name)
    {
        const QQuickItem* item = kit.find(QLatin1String(name));
        return item ? item->property("name").toString() : QString();
    }

    // Waits until every one of `texts` is on screen.
    bool showing(const QStringList& texts)
    {
        // Each text must equal a whole visible text, not just part of one. The list is read again
        // at every poll, and a timeout returns false so that callers can print what was there.
        return kit.waitFor([&] {
            const QStringList shown = kit.visibleTexts();
            return std::all_of(texts.begin(), texts.end(), [&](const QString& text) { return shown.contains(text); });
        });
    }

    // Runs the event loop and the test's clock until `done`: the tunnel's steps wait on the clock.
    bool runUntil(const std::function<bool()>& done)
    {
        // Waiting comes before advancing so that a network reply can arrive and set its timer,
        // which the next 100 ms may then fire. Forty rounds give the tunnel up to 4 seconds of
        // fake time.
        for (int step = 0; step < 40; ++step) {
            if (kit.waitFor(done, 100))
                return true;
            clock->advance(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Order matters in these members: the container's overrides use clock and app, and kit uses
    // the container. Destruction runs the other way, so the page goes before the things it was
    // built on.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    // The tunnel, the snackbars and the clock provider share the test's clock, so one advance
    // moves them together. The VPN client takes the back end's clock instead, which runUntil does
    // not move.
    ProviderContainer container{app.overrides({
        vpnClientProvider.overrideWithValue(std::make_shared<VpnClient>(app.baseUrl(), app.http, app.backend.clock)),
        vpnEngineProvider.overrideWithValue(std::make_shared<vpn::StubKorvelVpn>(*clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        snackbarQueueProvider.overrideWithValue(std::make_shared<ui::SnackbarQueue>(*clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(OlderVpnPageTest, ShowsTheSessionTheUsageAndBothServerLists)
{
    ASSERT_NE(kit.showScreen(QStringLiteral("Vpn")), nullptr);
    const auto& texts = l10n::tr().vpn.older;
    // 86973087744 bytes is 81 GiB, which is 81 % of the 100 GiB cap and past the 80 GiB warning,
    // so the warning banner must show along with the figures.
    ASSERT_TRUE(showing(
        {texts.title(), texts.stateDisconnected(), texts.usageHeading(), QStringLiteral("81.0 GB / 100 GB this month"),
         QStringLiteral("resets Mar 3"), QStringLiteral("81 % of your monthly allowance used"), texts.hostedHeading(),
         QStringLiteral("Tokyo"), QStringLiteral("Tokyo \u00b7 wireguard, vmessGrpc"), QStringLiteral("Frankfurt"),
         QStringLiteral("DE \u00b7 wireguard"), texts.myServersHeading(), texts.add(), QStringLiteral("Home box"),
         QStringLiteral("active \u00b7 Oslo"), QStringLiteral("Attic"), QStringLiteral("pending")}))
        << kit.visibleTexts().join('|').toStdString();
    kit.gallery("vpn", "older", "lists");
    kit.resize(testing::kDesktopSize);
    EXPECT_EQ(kit.page()->width(), testing::kDesktopSize.width()) << "the page fills the wider window";
    kit.gallery("vpn", "older", "lists-desktop");
    // Back to the phone size, so the checks below do not run on the desktop layout.
    kit.resize(testing::kPhoneSize);
    // Hosted servers: a globe and the play mark; own servers: up or at home.
    const std::pair<const char*, const char*> icons[] = {
        {"vpn.server.s1.icon", "globe"},    {"vpn.server.s1.state", "play"}, {"vpn.server.s2.state", "play"},
        {"vpn.byo.n1.icon", "checkCircle"}, {"vpn.byo.n2.icon", "house"},
    };
    for (const auto& [item, name] : icons)
        EXPECT_EQ(icon(item), QString::fromLatin1(name)) << item;
    // "Add" is a text button led by its plus; an own server is removed with the delete glyph.
    QQuickItem* add = kit.find("vpn.add");
    ASSERT_TRUE(add);
    EXPECT_TRUE(testing::iconLeadsCaption(*add, QStringLiteral("plus"), texts.add()));
    // An invalid property means the item has no "variant" at all, not that it is empty.
    EXPECT_FALSE(add->property("variant").isValid()) << "no bordered button";
    EXPECT_EQ(kit.find("vpn.byo.n1.remove")->property("icon").toString(), QStringLiteral("trash"));
    // The bar refreshes with the platform's refresh icon, as large as the platform draws it.
    QQuickItem* refresh = kit.find("vpn.refresh");
    ASSERT_TRUE(refresh);
    const auto* glyph = refresh->findChild<ui::KorvelIcon*>();
    ASSERT_TRUE(glyph);
    EXPECT_EQ(glyph->name(), QStringLiteral("reload"));
    // Compares the drawn pixels with the icon's box, which the glyph's name alone could not show.
    EXPECT_TRUE(testing::iconFillsItsBox(kit.render(false), *glyph));

    // Hosted servers are tab stops themselves because clicking one connects; an own server offers
    // only its remove button.
    EXPECT_EQ(kit.tabOrder(6),
              (QStringList{"vpn.refresh", "vpn.server.s1", "vpn.server.s2", "vpn.add", "vpn.byo.n1.remove",
                           "vpn.byo.n2.remove"}));
    // Done last, since it leaves the VPN screen.
    kit.click(kit.find("vpn.add"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/byo/add"));
}

TEST_F(OlderVpnPageTest, EmptyAndFailedListsShowTheirOwnTiles)
{
    const auto& texts = l10n::tr().vpn.older;
    // In the errors round the 404 carries a known code and gets the translated text, while the 409
    // has no code and shows its title. The failed usage has no text to wait for, so its state is
    // checked separately.
    const struct {
        const char* state;
        int serversStatus;
        const char* servers;
        int ownStatus;
        const char* own;
        int usageStatus;
        const char* usage;
        QStringList shown;
    } cases[] = {
        {"empty",
         200,
         R"({"servers":[]})",
         200,
         R"({"data":[]})",
         200,
         kThrottledUsage,
         {texts.noHostedServers(), texts.noOwnServers(), texts.noOwnServersHint(),
          l10n::tr().vpn.usage.throttledTitle()}},
        {"errors",
         404,
         R"({"title":"Gone","status":404,"code":"vpn_server_not_found"})",
         409,
         R"({"title":"Node registry is busy","status":409})",
         500,
         R"({"title":"x","status":500})",
         {texts.errorServerGone(), QStringLiteral("Node registry is busy")}},
    };
    for (const auto& c : cases) {
        answer("GET", "/api/vpn/servers", c.serversStatus, c.servers);
        answer("GET", "/api/vpn/byo-servers", c.ownStatus, c.own);
        answer("GET", "/api/me/vpn/usage", c.usageStatus, c.usage);
        kit.showScreen(QStringLiteral("Vpn"));
        // The container lives through both rounds, so refresh is pressed to make the screen ask
        // again instead of relying on what it already holds.
        kit.click(kit.find("vpn.refresh"));
        ASSERT_TRUE(showing(c.shown)) << c.state << ": " << kit.visibleTexts().join('|').toStdString();
        const QLatin1String usageState(c.usageStatus == 200 ? "data" : "error");
        // Usage is loaded by its own request and may finish after the lists, so its state is
        // awaited before the banner is looked at.
        ASSERT_TRUE(kit.waitFor([&] { return viewModel()->usage().toMap().value("state").toString() == usageState; }));
        kit.gallery("vpn", "older", QString::fromLatin1(c.state));
        if (QLatin1String(c.state) == QLatin1String("empty")) {
            EXPECT_EQ(icon("vpn.usage.bannerIcon"), QStringLiteral("speedometer")) << "the throttled banner";
            EXPECT_EQ(icon("vpn.server.empty.icon"), QStringLiteral("server"));
        }
    }
    // The loop ended with the errors round, so the page still shows that state.
    EXPECT_FALSE(kit.find("vpn.usage.banner")->isVisible()) << "a failed usage shows nothing";
    // Nothing but the sections' own spacing between the usage heading and the hosted one.
    const QQuickItem* usageHeading = kit.find("vpn.heading.usage");
    const QQuickItem* hostedHeading = kit.find("vpn.heading.hosted");
    EXPECT_FALSE(kit.find("vpn.usage")->isVisible());
    // An item's y counts from its parent, so this difference is the gap only while both headings
    // share one parent.
    EXPECT_LE(hostedHeading->y() - (usageHeading->y() + usageHeading->height()), 3 * ui::KorvelSizes::spaceMd());

    // The empty own-servers tile keeps its whole hint beside its house.
    kit.showScreen(QStringLiteral("Vpn"));
    // Only the own servers get a new reply, and it is set after the screen is shown, so the
    // refresh is what brings it in.
    answer("GET", "/api/vpn/byo-servers", 200, R"({"data":[]})");
    kit.click(kit.find("vpn.refresh"));
    ASSERT_TRUE(showing({texts.noOwnServersHint()}));
    const QList<QQuickItem*> parts = kit.find("vpn.byo.empty")->findChildren<QQuickItem*>();
    // Every descendant is checked, not just the texts: an item without a "truncated" property
    // yields an invalid value, which reads as false and passes.
    for (const QQuickItem* part : parts)
        EXPECT_FALSE(part->property("truncated").toBool()) << part->property("text").toString().toStdString();
    EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const QQuickItem* part) {
        return part->property("name").toString() == QLatin1String("house");
    }));
}

TEST_F(OlderVpnPageTest, ConnectingShowsTheProfileToCopyAndAFailureItsMessage)
{
    answer("GET", "/api/vpn/profile", 200, kOlderProfile);
    kit.showScreen(QStringLiteral("Vpn"));
    // The row exists only once the list has arrived, so clicking any sooner would find nothing.
    ASSERT_TRUE(showing({QStringLiteral("Tokyo")}));
    kit.click(kit.find("vpn.server.s1"));
    // The event loop alone is not enough here, because the simulated tunnel's steps wait for the
    // fake clock.
    ASSERT_TRUE(runUntil([this] { return !viewModel()->profileConfig().isEmpty(); }));
    const auto& texts = l10n::tr().vpn.older;
    ASSERT_TRUE(showing({texts.profileHeading(), texts.profileNote(), texts.pasteHeading(), texts.copyConfig()}));
    kit.gallery("vpn", "older", "profile");

    kit.click(kit.find("vpn.profile.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), viewModel()->profileConfig());
    // Besides the text, the clipboard must carry the format that marks it as a secret.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(SecretClipboard::kHintFormat), SecretClipboard::kHintValue)
        << "the profile carries the private key";
    EXPECT_EQ(container.read(snackbarQueueProvider)->current(), texts.configCopied());
    // Going back hides the profile but leaves the tunnel up, so the connected state must appear.
    kit.click(kit.find("vpn.profile.back"));
    ASSERT_TRUE(showing({texts.stateConnected(), texts.serverLine(QStringLiteral("s1")), texts.disconnect()}));
    EXPECT_EQ(icon("vpn.server.s1.state"), QStringLiteral("checkCircle"));
    EXPECT_EQ(icon("vpn.server.s2.state"), QStringLiteral("play"));
    kit.gallery("vpn", "older", "connected", false);

    // The second attempt starts while s1 is connected, and its profile request is refused.
    answer("GET", "/api/vpn/profile", 404, R"({"title":"Server not found","status":404})");
    kit.click(kit.find("vpn.server.s2"));
    ASSERT_TRUE(runUntil([this] { return viewModel()->sessionState() == QLatin1String("error"); }));
    EXPECT_TRUE(showing({texts.stateError(), texts.serverLine(QStringLiteral("s2"))}));
    // The config from s1, with its private key, must not remain after the failed switch to s2.
    EXPECT_TRUE(viewModel()->profileConfig().isEmpty());
    // Messages are shown one at a time, so the failure waits behind the copy notice until that
    // one's duration has run out.
    clock->advance(std::chrono::milliseconds(ui::SnackbarQueue::kDefaultDuration));
    EXPECT_EQ(container.read(snackbarQueueProvider)->current(), QStringLiteral("Server not found"))
        << "after the copy notice";
    // The clipboard is cleared by a timer on the same fake clock, so a full lifetime passes at
    // once.
    clock->advance(kSecretClipboardLifetime);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the private key leaves the clipboard";
}

TEST_F(OlderVpnPageTest, RemovingAServerAsksFirstAndADismissRemovesNothing)
{
    // Scripted before the dismissal too, although only the second half of the test should use it.
    answer("DELETE", "/api/vpn/byo-servers/n1", 204, "");
    kit.showScreen(QStringLiteral("Vpn"));
    ASSERT_TRUE(showing({QStringLiteral("Home box")}));
    const auto& texts = l10n::tr().vpn.older;

    kit.click(kit.find("vpn.byo.n1.remove"));
    ASSERT_TRUE(showing({texts.removeTitle(QStringLiteral("Home box")), texts.removeBody()}));
    kit.gallery("vpn", "older", "remove", false);
    EXPECT_EQ(kit.find("confirmDialog.confirm")->property("variant").toString(), QStringLiteral("dangerFilled"));
    kit.press(Qt::Key_Escape);
    // The request count is read after the dialog has gone, so the dismissal has been handled by
    // then.
    ASSERT_TRUE(kit.waitFor([&] { return !kit.find("vpn.remove"); }));
    EXPECT_EQ(app.requests("DELETE", "/api/vpn/byo-servers/n1"), 0);

    // Loading the screen has already fetched this list, so the reload is recognised by a rise over
    // the present count. The scripted list still contains n1 after the deletion, which is why the
    // test looks for the new request and not for a missing row.
    const int listed = app.requests("GET", "/api/vpn/byo-servers");
    kit.click(kit.find("vpn.byo.n1.remove"));
    kit.click(kit.find("confirmDialog.confirm"));
    ASSERT_TRUE(kit.waitFor([&] { return app.requests("GET", "/api/vpn/byo-servers") > listed; }));
    // Exactly one: a confirmed removal must not be sent twice.
    EXPECT_EQ(app.requests("DELETE", "/api/vpn/byo-servers/n1"), 1);
}

TEST(DevVmessPageTest, ShowsTheNotConnectedFaceAndRestartsOnEitherControl)
{
    auto clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock))})};
    testing::PageKit kit{container};
    ASSERT_NE(kit.showScreen(QStringLiteral("DevQuickVmess")), nullptr);
    const auto& texts = l10n::tr().vpn.devVmess;
    // Read once without waiting, so the whole face must be there as soon as the screen is shown.
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {texts.exposed(), texts.noTunnel(), texts.headlineOff(), texts.parseOnly(), texts.connect(),
          QStringLiteral("THIS MONTH \u00b7 \u2066314 GB\u2069 / \u20661 TB\u2069"), QStringLiteral("31%"),
          texts.egress(), texts.noEgress()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in " << shown.join('|').toStdString();
    kit.gallery("vpn", "dev-vmess", "idle");

    EXPECT_EQ(kit.tabOrder(2), (QStringList{"devVmess.refresh", "devVmess.connect"}));
    // The clock is not advanced in this test, so the second control is clicked while the
    // restarting text is still up.
    for (const char* control : {"devVmess.refresh", "devVmess.connect"}) {
        kit.click(kit.find(QString::fromLatin1(control)));
        EXPECT_EQ(kit.find("devVmess.status")->property("text").toString(), texts.restarting()) << control;
        // The button must go on offering to connect, since restarting here opens no tunnel.
        EXPECT_TRUE(kit.visibleTexts().contains(texts.connect())) << "still not connected after " << control;
    }
    kit.gallery("vpn", "dev-vmess", "restarting", false);
}

}  // namespace
}  // namespace korvel
