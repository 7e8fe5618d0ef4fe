#include "features/network/presentation/probe_view_models.h"

#include "channel_hub.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "network_test_support.h"

#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;

class NetworkViewModelsTest : public ::testing::Test {
protected:
    std::shared_ptr<WifiInfoService> service()
    {
        // No name lookups leave the machine: every address is its own name.
        return std::make_shared<WifiInfoService>(WifiInfoService::Options{
            m_network, m_hub, m_clock, testing::pingStandIn(), [](QString name) -> QCoro::Task<QHostInfo> {
                QHostInfo info;
                info.setHostName(name);
                co_return info;
            }});
    }

    std::shared_ptr<testing::FakeClock> m_clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<testing::FakeNetworkState> m_network = std::make_shared<testing::FakeNetworkState>();
    std::shared_ptr<engine::ChannelHub> m_hub = std::make_shared<engine::ChannelHub>();
};

TEST_F(NetworkViewModelsTest, APingRunSendsEightRequestsTwoHundredMillisecondsApart)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.6");
    PingViewModel ping(service(), m_clock);
    // The padding must be gone before the host is used: a host with a space inside it counts as
    // lost, yet this one gets eight answers.
    ping.setHost(QStringLiteral("  127.0.0.1 "));
    ping.start();
    EXPECT_TRUE(ping.running());
    // With no request answered or lost yet, the loss reads 0 and not 100.
    EXPECT_EQ(ping.lossPercent(), 0);
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        // The answer comes from a real process, so the loop waits until exactly seq results are
        // listed before it passes the 200 ms gap. Advancing first could move the clock before the
        // gap's timer exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ping.roundTrips().size() == seq; })) << seq;
        ping.start();  // ignored while running
        m_clock->advance(200ms);
    }
    EXPECT_FALSE(ping.running());
    // The 8 is written out on purpose of the check: changing kRequests would carry the loop along
    // but fail here.
    EXPECT_EQ(ping.roundTrips(), QList<std::optional<double>>(8, 0.6));
    EXPECT_TRUE(ping.suspect());
    EXPECT_DOUBLE_EQ(ping.avgMs(), 0.6);
}

TEST_F(NetworkViewModelsTest, APingRunLooksTheHostUpOnce)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.6");
    int lookups = 0;
    // The fixture's service cannot be used here, because its lookup gives no address for a name
    // and counts nothing. The lambda refers to lookups, which is declared earlier and therefore
    // outlives the service.
    auto service = std::make_shared<WifiInfoService>(WifiInfoService::Options{
        m_network, m_hub, m_clock, testing::pingStandIn(), [&lookups](QString name) -> QCoro::Task<QHostInfo> {
            // Reverse lookups of the answering address do not count.
            lookups += name == QLatin1String("localhost");
            QHostInfo info;
            info.setHostName(name);
            info.setAddresses({QHostAddress(QStringLiteral("127.0.0.1"))});
            co_return info;
        }});
    PingViewModel ping(service, m_clock);
    ping.setHost(QStringLiteral("localhost"));
    ping.start();
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ping.roundTrips().size() == seq; })) << seq;
        m_clock->advance(200ms);
    }
    EXPECT_EQ(ping.roundTrips(), QList<std::optional<double>>(8, 0.6));
    EXPECT_EQ(lookups, 1);
}

TEST_F(NetworkViewModelsTest, APingRunOfAnUnsafeHostLosesEveryRequestAndStartsNoProcess)
{
    PingViewModel ping(service(), m_clock);
    ping.setHost(QStringLiteral("-f 127.0.0.1"));
    ping.start();
    // A refused host still goes through all eight steps with the same gaps, each adding an empty
    // round trip, so the clock has to be moved here too.
    for (int seq = 1; seq <= PingViewModel::kRequests; ++seq) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return ping.roundTrips().size() == seq; })) << seq;
        m_clock->advance(200ms);
    }
    EXPECT_EQ(ping.lossPercent(), 100);
    EXPECT_EQ(ping.maxMs(), 0);
}

TEST_F(NetworkViewModelsTest, ARunOutlivingItsPanelTouchesNothing)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.6");
    auto ping = std::make_unique<PingViewModel>(service(), m_clock);
    ping->setHost(QStringLiteral("127.0.0.1"));
    ping->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ping->roundTrips().size() == 1; }));
    // The run is now waiting in the gap after its first answer. Firing that timer must neither
    // reach the destroyed model nor arrange a further request, which is why no timer may be left.
    ping.reset();
    m_clock->advance(200ms);
    EXPECT_EQ(m_clock->pendingTimers(), 0);
}

TEST_F(NetworkViewModelsTest, ATraceListsItsHopsAndWarnsWhenTheTargetIsNear)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "route,2");
    TracerouteViewModel trace(service());
    trace.setHost(QStringLiteral("127.0.0.1"));
    trace.start();
    // This wait relies on start() setting running before it returns; otherwise it would end at
    // once with no hops listed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trace.running(); }));
    ASSERT_EQ(trace.hops().size(), 2);
    EXPECT_TRUE(trace.hops()[1].reached);
    EXPECT_TRUE(trace.suspect());

    // The same model is started again with a longer route. Three hops, not the five that 2 + 3
    // would give, show that a new run drops the old list, and the warning that was on at two hops
    // goes off at three.
    testing::ScopedEnv far("KORVEL_PING_STAND_IN", "route,3");
    trace.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !trace.running(); })) << trace.hops().size();
    EXPECT_EQ(trace.hops().size(), 3);
    EXPECT_FALSE(trace.suspect());
}

TEST_F(NetworkViewModelsTest, TheSignalPanelWithoutANativeSideSaysTheStrengthIsUnavailable)
{
    // No handler is set for the Wi-Fi channel, so the strength has no source. The connection and
    // the name come from the fake network state and are still shown, while the history stays
    // empty.
    SignalViewModel signal(service(), m_clock);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signal.loading(); }));
    EXPECT_TRUE(signal.connected());
    EXPECT_FALSE(signal.hasStrength());
    EXPECT_EQ(signal.ssid(), QStringLiteral("Home"));
    EXPECT_TRUE(signal.history().isEmpty());

    // The change is seen only by the next poll, which is due one second later.
    m_network->kinds = {Transport::Ethernet};
    m_clock->advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signal.connected(); }));
}

TEST_F(NetworkViewModelsTest, SignalPollsNeverOverlap)
{
    m_hub->setMethodHandler(
        QStringLiteral("korvel.network/wifi"),
        [](engine::MethodCall) -> QCoro::Task<engine::MethodResult> { co_return engine::MethodResult::success(-55); });
    m_network->clock = m_clock.get();
    // A check now lasts longer than the one-second poll interval. The first read runs from 0 to
    // 1500 ms, the tick at 1000 ms is skipped, and the tick at 2000 ms starts the second read.
    m_network->checkTime = 1500ms;
    SignalViewModel signal(service(), m_clock);
    EXPECT_EQ(m_network->checks, 1);
    m_clock->advance(1s);  // the first read is still under way: this tick does nothing
    EXPECT_EQ(m_network->checks, 1);
    m_clock->advance(500ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !signal.loading(); }));
    // One reading fills all 40 places of the history, so the list is full from the first value on.
    EXPECT_EQ(signal.history(), QList<int>(40, -55));
    EXPECT_EQ(signal.bars(), 3);
    EXPECT_EQ(signal.verdict(), QStringLiteral("Good · same-floor reach"));
    m_clock->advance(500ms);
    EXPECT_EQ(m_network->checks, 2);
}

TEST_F(NetworkViewModelsTest, TransportInputErrorsSendNothing)
{
    // Ports 0 and 65536 lie just outside the valid range of 1 to 65535. In the last row the TCP
    // fields are good but TCP still shows a dash, because both pairs are checked before anything
    // is sent.
    const struct {
        const char* tcpHost;
        const char* tcpPort;
        const char* udpHost;
        const char* udpPort;
        TransportResult result;
        const char* tcp;
        const char* udp;
    } cases[] = {
        {"127.0.0.1",
         "0",
         "127.0.0.1",
         "53",
         {"TCP", false, "Enter a valid TCP host and port.", std::nullopt},
         "FAIL",
         "—"},
        {"127.0.0.1",
         "65536",
         "127.0.0.1",
         "53",
         {"TCP", false, "Enter a valid TCP host and port.", std::nullopt},
         "FAIL",
         "—"},
        {"127.0.0.1",
         "",
         "127.0.0.1",
         "53",
         {"TCP", false, "Enter a valid TCP host and port.", std::nullopt},
         "FAIL",
         "—"},
        {"127.0.0.1",
         "abc",
         "127.0.0.1",
         "53",
         {"TCP", false, "Enter a valid TCP host and port.", std::nullopt},
         "FAIL",
         "—"},
        {"  ", "443", "127.0.0.1", "53", {"TCP", false, "Enter a valid TCP host and port.", std::nullopt}, "FAIL", "—"},
        {"127.0.0.1", "443", "", "53", {"UDP", false, "Enter a valid UDP host and port.", std::nullopt}, "—", "FAIL"},
    };
    for (const auto& c : cases) {
        TransportViewModel transport(std::make_shared<TransportProbes>(*m_clock, systemHostLookup));
        transport.setFields(QString::fromUtf8(c.tcpHost), QString::fromUtf8(c.tcpPort), QString::fromUtf8(c.udpHost),
                            QString::fromUtf8(c.udpPort));
        // A refused input is reported before runTest() returns, so no waiting is needed.
        transport.runTest();
        EXPECT_FALSE(transport.running()) << c.tcpPort;
        EXPECT_EQ(transport.results(), QList<TransportResult>{c.result}) << c.tcpPort;
        EXPECT_EQ(transport.resultValue(QStringLiteral("TCP")), QString::fromUtf8(c.tcp));
        EXPECT_EQ(transport.resultValue(QStringLiteral("UDP")), QString::fromUtf8(c.udp));
        // The total stays 2 although only one result is listed.
        EXPECT_EQ(transport.status(), QStringLiteral("0/2 OK"));
    }
}

TEST_F(NetworkViewModelsTest, ATransportTestRunsTcpThenUdp)
{
    QTcpServer server;
    ASSERT_TRUE(testing::listenOnLoopback(server));
    // The socket is bound but never answers, so the UDP probe can only end by its time limit. Port
    // 0 lets the system pick a free port.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    TransportViewModel transport(std::make_shared<TransportProbes>(*m_clock, systemHostLookup));
    transport.setFields(QStringLiteral(" 127.0.0.1 "), QString::number(server.serverPort()),
                        QStringLiteral("127.0.0.1"), QStringLiteral(" %1 ").arg(silent.localPort()));
    transport.runTest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return transport.results().size() == 1; }));
    EXPECT_TRUE(transport.running());
    // The duration is measured on the fake clock, which has not moved since the test began, so it
    // is exactly 0.
    EXPECT_EQ(transport.resultValue(QStringLiteral("TCP")), QStringLiteral("0 ms"));
    EXPECT_EQ(transport.resultValue(QStringLiteral("UDP")), QStringLiteral("—"));
    // The clock moves only after the TCP result is in, so the four seconds count against the UDP
    // probe alone.
    m_clock->advance(4s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !transport.running(); }));
    EXPECT_EQ(transport.results().size(), 2);
    EXPECT_EQ(transport.resultValue(QStringLiteral("UDP")), QStringLiteral("FAIL"));
    EXPECT_EQ(transport.status(), QStringLiteral("1/2 OK"));
}

}  // namespace
}  // namespace korvel
