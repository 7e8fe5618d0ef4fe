/*
 * Checks how the engine is wired into a provider container: one engine per container, its changes
 * forwarded as snapshots, its log shared, and its settings read from the preferences provider. A
 * fresh container stands for a fresh run of the application, so state kept for the run must start
 * over with it.
 */
#include "features/vpn/application/vpn_engine_providers.h"

#include "api/shared_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "network_http_client.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Supplies an account client aimed at a loopback address. The tests using it do not connect by
// service, so it serves to build the engine.
Override accountClient()
{
    return mobileVpnClientProvider.overrideWithValue(std::make_shared<MobileVpnClient>(
        QUrl(QStringLiteral("http://127.0.0.1:9")), std::make_shared<NetworkHttpClient>()));
}

TEST(VpnEngineProviders, SnapshotFollowsEveryEngineChange)
{
    ProviderContainer container({accountClient()});
    std::vector<EngineStage> heard;
    // Firing immediately delivers the idle state before any change, which is why the expected list
    // starts with idle.
    auto subscription = container.listen<detail::SyncKind<EngineSnapshot>>(
        engineSnapshotProvider, [&](const EngineSnapshot& snapshot) { heard.push_back(snapshot.stage); },
        ListenOptions{.fireImmediately = true});
    const auto engine = container.read(v2rayEngineProvider);
    engine->markConnectingPreflight(QStringLiteral("Tokyo"));
    korvel::testing::wait(engine->disconnect(QStringLiteral("home_toggle")));

    EXPECT_EQ(heard,
              (std::vector{EngineStage::idle, EngineStage::connecting, EngineStage::disconnecting, EngineStage::idle}));
    EXPECT_EQ(container.read(v2rayEngineProvider), engine) << "one engine for the run";
    EXPECT_TRUE(container.read(vpnLogProvider)
                    ->asText()
                    .contains(QStringLiteral("disconnect requested reason=home_toggle stage=connecting")));
}

TEST(VpnEngineProviders, EngineReadsThePreferencesWhenTheyOpen)
{
    // The migration flag is already set, so the engine's start has no kill-switch migration to
    // carry out.
    auto prefs = std::make_shared<korvel::testing::MemoryPreferencesStore>(
        QVariantMap{{"korvel.vpn.ipv6", true}, {"korvel.vpn.kill_switch_default_on_migrated", true}});
    ProviderContainer withPrefs({accountClient(), sharedPreferencesProvider.overrideWithValue(prefs)});
    EXPECT_TRUE(withPrefs.read(v2rayEngineProvider)->ipv6());

    // Without opened preferences the engine must still be created, with IPv6 at its default of
    // off.
    ProviderContainer withoutPrefs({accountClient()});
    EXPECT_FALSE(withoutPrefs.read(v2rayEngineProvider)->ipv6());
}

TEST(VpnEngineProviders, ReconnectCountIsKeptForTheRun)
{
    {
        ProviderContainer container;
        EXPECT_EQ(container.read(vpnReconnectCountProvider.provider()), 0);
        vpnReconnectCountProvider.set(container, 3);
        QCoreApplication::processEvents();  // where an unwatched auto-dispose provider would go
        EXPECT_EQ(container.read(vpnReconnectCountProvider.provider()), 3);
    }
    // The count of 3 belongs to the first container and must not carry over.
    ProviderContainer nextRun;
    EXPECT_EQ(nextRun.read(vpnReconnectCountProvider.provider()), 0);
}

}  // namespace
}  // namespace korvel
