#include "features/network/presentation/network_analyzer_view_model.h"
#include "features/network/presentation/probe_view_models.h"

#include "api/shared_providers.h"
#include "channel_hub.h"
#include "dev_config.h"
#include "features/network/application/wifi_info_service.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "router/router.h"

#include "kit/fake_clock.h"
#include "network_test_support.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

class NetworkAnalyzerTest : public ::testing::Test {
protected:
    NetworkAnalyzerTest()
    {
        EngineSnapshot snapshot = EngineSnapshot::plain(EngineStage::connected);
        snapshot.uploadBytes = 1048576;
        snapshot.downloadBytes = 1023;
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            clockProvider.overrideWithValue(m_clock),
            engineSnapshotProvider.overrideWithValue(snapshot),
            v2rayEngineProvider.overrideWithValue(
                std::make_shared<V2rayEngine>(V2rayEngine::Options{.clock = m_clock.get()})),
            wifiInfoServiceProvider.overrideWithValue(std::make_shared<WifiInfoService>(
                WifiInfoService::Options{std::make_shared<testing::FakeNetworkState>(),
                                         std::make_shared<engine::ChannelHub>(), m_clock, testing::pingStandIn()})),
        });
        devModeProvider.set(*m_container, false);
    }

    template<typename Panel>
    Panel* panel() const
    {
        return qobject_cast<Panel*>(m_analyzer->panel());
    }

    std::shared_ptr<testing::FakeClock> m_clock = std::make_shared<testing::FakeClock>();
    std::unique_ptr<ProviderContainer> m_container;
    Router m_router{[] { return RedirectInputs{}; }};
    std::unique_ptr<NetworkAnalyzerViewModel> m_analyzer;
};

TEST_F(NetworkAnalyzerTest, StartsOnTheMonitorWithTheSessionsTotals)
{
    m_analyzer = std::make_unique<NetworkAnalyzerViewModel>(*m_container, m_router.shownPage());
    EXPECT_EQ(m_analyzer->tab(), NetworkTab::Monitor);
    EXPECT_FALSE(m_analyzer->showTransport());
    auto* monitor = panel<MonitorViewModel>();
    ASSERT_TRUE(monitor);
    EXPECT_EQ(monitor->uploadValue(), QStringLiteral("1.0"));
    EXPECT_EQ(monitor->uploadUnit(), QStringLiteral("MB"));
    EXPECT_EQ(monitor->downloadValue(), QStringLiteral("1023"));
    EXPECT_EQ(monitor->downloadUnit(), QStringLiteral("B"));
}

TEST_F(NetworkAnalyzerTest, EachTabHasItsOwnPanelDroppedWhenAnotherIsChosen)
{
    m_analyzer = std::make_unique<NetworkAnalyzerViewModel>(*m_container, m_router.shownPage());
    m_analyzer->select(NetworkTab::Ping);
    QPointer<PingViewModel> ping = panel<PingViewModel>();
    ASSERT_TRUE(ping);
    ping->setHost(QStringLiteral("127.0.0.2"));
    m_analyzer->select(NetworkTab::Traceroute);
    EXPECT_TRUE(panel<TracerouteViewModel>());
    EXPECT_FALSE(ping);
    m_analyzer->select(NetworkTab::Ping);
    EXPECT_EQ(panel<PingViewModel>()->host(), QStringLiteral("1.1.1.1"));
    m_analyzer->select(NetworkTab::Signal);
    EXPECT_TRUE(panel<SignalViewModel>());
}

TEST_F(NetworkAnalyzerTest, TheTransportTabIsOnlyForDeveloperMode)
{
    m_analyzer = std::make_unique<NetworkAnalyzerViewModel>(*m_container, m_router.shownPage());
    m_analyzer->select(NetworkTab::Transport);
    EXPECT_EQ(m_analyzer->tab(), NetworkTab::Monitor);

    devModeProvider.set(*m_container, true);
    EXPECT_TRUE(m_analyzer->showTransport());
    m_analyzer->select(NetworkTab::Transport);
    EXPECT_EQ(m_analyzer->tab(), NetworkTab::Transport);
    EXPECT_TRUE(panel<TransportViewModel>());

    devModeProvider.set(*m_container, false);
    EXPECT_EQ(m_analyzer->tab(), NetworkTab::Monitor);
    EXPECT_TRUE(panel<MonitorViewModel>());
}

TEST_F(NetworkAnalyzerTest, BackWithNothingToPopGoesToTheMoreHub)
{
    m_analyzer = std::make_unique<NetworkAnalyzerViewModel>(*m_container, m_router.shownPage());
    m_analyzer->back();
    EXPECT_EQ(m_router.location(), QStringLiteral("/more"));
}

}  // namespace
}  // namespace korvel
