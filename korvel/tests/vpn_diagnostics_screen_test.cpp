/*
 * Drives the VPN diagnostics screen: first its pure text helpers, then the real page in a
 * signed-in app with a fake clock and in-memory preferences. A test sets providers, opens the
 * route, and then acts through the view model or a click, reading the result back from the system
 * clipboard, the snackbar queue or the visible items. Clipboard expiry runs on the fake clock, so
 * a copied secret goes away when a test advances that clock. The clipboard and the developer flag
 * are shared beyond one test, which is why tests set them explicitly.
 */
#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/korvel_vpn_diagnostics_view_model.h"
#include "platform/secret_clipboard.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "vpn_log_buffer.h"

#include "signed_in_app.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(VpnDiagnosticsLogicTest, TokensAreNeverShownWhole)
{
    // The cut-off lies between 24 and 25 characters. At 24 just the length is shown; at 25 the
    // first 12 and last 8 appear, which hides 5 ("mnopq"). A missing token and an empty one stay
    // distinguishable: a dash against no text.
    const struct {
        std::optional<QString> token;
        const char* shown;
    } cases[] = {
        {std::nullopt, "\u2014"},
        {QString(), ""},
        {QString(24, QLatin1Char('a')), "<redacted 24 bytes>"},
        {QStringLiteral("abcdefghijklmnopqrstuvwxy"), "abcdefghijkl\u2026rstuvwxy"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactedToken(c.token), QString::fromUtf8(c.shown)) << c.shown;
}

TEST(VpnDiagnosticsLogicTest, NodeLinesNameWhatIsMissing)
{
    EXPECT_EQ(diagnosticNodeLine(1, "vless", QStringLiteral("VLESS+TLS"), "h.test", 443),
              QStringLiteral("#1 vless VLESS+TLS h.test:443"));
    // A missing protocol label and an empty host with port 0 each collapse to a single dash, so no
    // stray ":0" appears.
    EXPECT_EQ(diagnosticNodeLine(2, "unknown", std::nullopt, "", 0), QStringLiteral("#2 unknown - -"));
}

// The diagnostics screen, signed in, on virtual time.
class VpnDiagnosticsPageTest : public ::testing::Test {
protected:
    // The developer flag is loaded through a static call, outside the provider container, so it
    // outlives the fixture. The destructor loads it again as false to keep it from leaking into
    // later tests.
    VpnDiagnosticsPageTest()
    {
        KorvelDevConfig::loadFromPrefs(testing::MemoryPreferencesStore({{KorvelDevConfig::kPrefKey, true}}));
        app.signIn(QStringLiteral("u1"), QStringLiteral("access-token-0123456789-abcdefgh"));
    }
    ~VpnDiagnosticsPageTest() override
    {
        KorvelDevConfig::loadFromPrefs(testing::MemoryPreferencesStore({{KorvelDevConfig::kPrefKey, false}}));
    }

    // Gives null when the page on show has a different view model, hence the ASSERT_TRUE checks
    // after opening the route.
    KorvelVpnDiagnosticsViewModel* viewModel() { return qobject_cast<KorvelVpnDiagnosticsViewModel*>(kit.viewModel()); }
    QString snackbar() { return container.read(snackbarQueueProvider)->current(); }
    // Tells whether the clipboard content carries the marker that flags it as a secret. An empty
    // clipboard without data counts as not marked.
    static bool hintedSecret()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(SecretClipboard::kHintFormat) == SecretClipboard::kHintValue;
    }
    // Selects a node whose name, host and port are fixed whatever the link says. Tests that pass
    // an ss or wireguard link therefore exercise the raw link, not these fields.
    void pick(const QString& link)
    {
        activeSublinkServerProvider.set(container,
                                        vpn::VpnNode(QStringLiteral("Tokyo"), QStringLiteral("vless"),
                                                     QStringLiteral("h.test"), 443, link, vpn::VpnProtocolKind::vless));
    }

    // The order of these members matters: the container's initialiser uses both the clock and the
    // app, and the page kit uses the container. Destruction runs the other way, so the page goes
    // before the providers it reads.
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    ProviderContainer container{app.overrides({
        sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
        mobileVpnClientProvider.overrideWithValue(std::make_shared<MobileVpnClient>(
            app.backend.server.url(), std::make_shared<NetworkHttpClient>(), app.backend.clock)),
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(VpnDiagnosticsPageTest, CopiedTokensLeaveTheClipboardAgainAndOnlyADeveloperCopiesThem)
{
    devModeProvider.set(container, true);
    kit.show("/settings/vpn-diagnostics");
    ASSERT_TRUE(viewModel());
    // The token has 32 characters, above the cut-off, so its first 12 and last 8 remain visible.
    EXPECT_EQ(viewModel()->tokens().toMap().value("access").toString(), QStringLiteral("access-token\u2026abcdefgh"));
    kit.settle();
    kit.gallery("vpn", "diagnostics", "signed-in");

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    viewModel()->copyToken(QStringLiteral("access"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("access-token-0123456789-abcdefgh"));
    // Moving the fake clock by exactly the lifetime is enough to trigger the removal.
    clock->advance(kSecretClipboardLifetime);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the token is taken off again";

    viewModel()->copyToken(QStringLiteral("refresh"));
    // Replaces the copied token before its lifetime ends, so the expiry finds text that is not its
    // own.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    clock->advance(kSecretClipboardLifetime);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own")) << "other text is left alone";

    // With developer mode off the same call must leave the clipboard untouched, so the user's text
    // from the step above is still there.
    devModeProvider.set(container, false);
    viewModel()->copyToken(QStringLiteral("access"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
}

TEST_F(VpnDiagnosticsPageTest, TheLiveCardOpensTheScreenAndTheEngineLogClosesIt)
{
    // The log comes from the container, the same one the page reads. Clearing it first makes the
    // count in the panel's title exact: one line here, two after the later add.
    const auto log = container.read(vpnLogProvider);
    log->clear();
    log->add(QStringLiteral("disconnect reason=user"));
    kit.show("/settings/vpn-diagnostics");
    ASSERT_TRUE(viewModel());
    kit.settle();
    QQuickItem* card = kit.find("diagnostics.liveDiag");
    QQuickItem* panel = kit.find("diagnostics.log");
    ASSERT_TRUE(card && panel);
    EXPECT_TRUE(card->isVisible() && panel->isVisible());
    // The card above the first panel, the log below the last.
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    // The texts are compared by their position in this list, which stands for their order on the
    // page; the scene coordinates further down check the same for the two cards.
    const QStringList shown = kit.visibleTexts();
    for (const char* text : {"LIVE DIAG", "🔴 OFFLINE", "OFF", "VPN LOG (1)"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << " in " << shown.join('|').toStdString();
    // Compared by its ending, because the log puts other text in front of the message.
    EXPECT_TRUE(shown.last().endsWith(QStringLiteral("  disconnect reason=user"))) << "the engine's line, last";
    EXPECT_LT(shown.indexOf(QStringLiteral("LIVE DIAG")), shown.indexOf(QStringLiteral("XRAY PROBE")));
    EXPECT_GT(shown.indexOf(QStringLiteral("VPN LOG (1)")), shown.indexOf(QStringLiteral("TARGET SUBLINK NODE")));
    EXPECT_LT(top(card), top(panel));

    // Lines the engine logs later show as they come.
    log->add(QStringLiteral("manual test node #1 vless"));
    kit.settle();
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("VPN LOG (2)")));
    kit.gallery("vpn", "diagnostics", "log");
}

TEST_F(VpnDiagnosticsPageTest, EveryTokenRowShowsItsWholeLabel)
{
    kit.show("/settings/vpn-diagnostics");
    kit.settle();
    for (const char* label : {"label", "uri", "access_token", "refresh_token"}) {
        QQuickItem* text = kit.find(QStringLiteral("diagnostics.row.") + QLatin1String(label));
        ASSERT_TRUE(text) << label;
        // A Text item sets "truncated" when it had to elide or cut its content, so this catches a
        // label column that is too narrow.
        EXPECT_FALSE(text->property("truncated").toBool()) << label;
    }
}

TEST_F(VpnDiagnosticsPageTest, CopiesTheLinksXrayConfigOrSaysWhyNot)
{
    // This link's port, 8443, differs from the 443 that pick() sets on the node.
    const QString link =
        QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@h.test:8443?security=reality&pbk=K");
    pick(link);
    kit.show("/settings/vpn-diagnostics");
    kit.settle();
    QQuickItem* action = kit.find("diagnostics.node.xray");
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->isVisible());
    kit.gallery("vpn", "diagnostics", "picked-node");
    // The action may lie outside the visible part of the page, so it is scrolled into view before
    // the click.
    kit.click(kit.scrolledTo(action));
    const QJsonObject config = QJsonDocument::fromJson(QGuiApplication::clipboard()->text().toUtf8()).object();
    EXPECT_EQ(config.keys().size(), 5);
    EXPECT_EQ(config.value("outbounds").toArray().first().toObject().value("protocol").toString(),
              QStringLiteral("vless"));
    EXPECT_TRUE(hintedSecret()) << "the configuration carries the link's credentials";
    EXPECT_EQ(snackbar(), QStringLiteral("XRay config JSON copied"));
    // Takes the first message off the queue; otherwise the next check could still read it as the
    // current one.
    container.read(snackbarQueueProvider)->hideCurrent();

    // Known text is put in place so that a failed copy can be told from one that cleared or
    // replaced the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    pick(QStringLiteral("wireguard://key@h.test:51820"));
    // Calls the view model directly instead of clicking. The failure is reported by the kind of
    // exception alone, without the link or its key.
    viewModel()->copyNode(QStringLiteral("xray"));
    EXPECT_EQ(snackbar(), QStringLiteral("XRay JSON failed: FormatException"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before")) << "nothing is copied";

    // The page stays open, so the button has to react to the selection going away.
    activeSublinkServerProvider.set(container, std::nullopt);
    kit.settle();
    EXPECT_FALSE(action->isVisible()) << "no link, no configuration";
}

TEST_F(VpnDiagnosticsPageTest, TheRawLinkGoesThroughTheSecretClipboardAndLeavesWithTheScreen)
{
    const QString link = QStringLiteral("ss://YWVzLTI1Ni1nY206cGFzcw@h.test:8388");
    pick(link);
    kit.show("/settings/vpn-diagnostics");
    ASSERT_TRUE(viewModel());
    // The summary contains the raw link too, so it needs the same secret marker and the same
    // expiry as the link itself.
    for (const char* what : {"uri", "summary"}) {
        SCOPED_TRACE(what);
        viewModel()->copyNode(QLatin1String(what));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(link));
        EXPECT_TRUE(hintedSecret());
        clock->advance(kSecretClipboardLifetime);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    }

    // Copies once more without advancing the clock. The clipboard can then be empty only because
    // the screen was left, not because the lifetime ran out.
    viewModel()->copyNode(QStringLiteral("uri"));
    kit.show("/settings");
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "closing the screen takes the link off";
}

}  // namespace
}  // namespace korvel
