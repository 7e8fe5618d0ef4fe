#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/presentation/korvel_vpn_diagnostics_view_model.h"
#include "router/router.h"

#include "signed_in_app.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(VpnDiagnosticsLogicTest, TokensAreNeverShownWhole)
{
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
    EXPECT_EQ(diagnosticNodeLine(2, "unknown", std::nullopt, "", 0), QStringLiteral("#2 unknown - -"));
}

// The diagnostics screen, signed in, on virtual time.
class VpnDiagnosticsPageTest : public ::testing::Test {
protected:
    VpnDiagnosticsPageTest()
    {
        KorvelDevConfig::loadFromPrefs(testing::MemoryPreferencesStore({{KorvelDevConfig::kPrefKey, true}}));
        app.signIn(QStringLiteral("u1"), QStringLiteral("access-token-0123456789-abcdefgh"));
    }
    ~VpnDiagnosticsPageTest() override
    {
        KorvelDevConfig::loadFromPrefs(testing::MemoryPreferencesStore({{KorvelDevConfig::kPrefKey, false}}));
    }

    KorvelVpnDiagnosticsViewModel* viewModel() { return qobject_cast<KorvelVpnDiagnosticsViewModel*>(kit.viewModel()); }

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
    EXPECT_EQ(viewModel()->tokens().toMap().value("access").toString(), QStringLiteral("access-token\u2026abcdefgh"));
    kit.settle();
    kit.gallery("vpn", "diagnostics", "signed-in");

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    viewModel()->copyToken(QStringLiteral("access"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("access-token-0123456789-abcdefgh"));
    clock->advance(KorvelVpnDiagnosticsViewModel::kSecretOnClipboard);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the token is taken off again";

    viewModel()->copyToken(QStringLiteral("refresh"));
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    clock->advance(KorvelVpnDiagnosticsViewModel::kSecretOnClipboard);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own")) << "other text is left alone";

    devModeProvider.set(container, false);
    viewModel()->copyToken(QStringLiteral("access"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
}

}  // namespace
}  // namespace korvel
