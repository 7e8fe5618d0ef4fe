#include "features/network/application/external_proof.h"
#include "features/network/application/monitor_totals.h"
#include "features/network/application/ping_figures.h"
#include "features/network/application/signal_reading.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "network_test_support.h"

#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;

TEST(PingFiguresTest, SummarisesTheRunSoFar)
{
    using R = QList<std::optional<double>>;
    const std::optional<double> lost;
    const struct {
        const char* name;
        R roundTrips;
        PingFigures figures;
    } cases[] = {
        {"nothing yet", R{}, {0, 0, 0, 0, false}},
        {"eight fast answers", R{0.4, 0.5, 0.6, 0.7, 0.8, 0.4, 0.5, 0.6}, {0.4, 0.5625, 0.8, 0, true}},
        {"two fast answers", R{0.4, 0.8, lost, lost, lost, lost, lost, lost}, {0.4, 0.6, 0.8, 75, false}},
        {"one lost of eight", R{10, 20, 30, 40, 50, 60, 70, lost}, {10, 40, 70, 13, false}},
        {"three lost of eight", R{10, 10, 10, 10, 10, lost, lost, lost}, {10, 10, 10, 38, false}},
        {"all lost", R(8, lost), {0, 0, 0, 100, false}},
        {"one slow answer", R{0.5, 0.5, 1.0}, {0.5, 2.0 / 3.0, 1.0, 0, false}},
    };
    for (const auto& c : cases) {
        const PingFigures figures = pingFigures(c.roundTrips);
        EXPECT_DOUBLE_EQ(figures.minMs, c.figures.minMs) << c.name;
        EXPECT_DOUBLE_EQ(figures.avgMs, c.figures.avgMs) << c.name;
        EXPECT_DOUBLE_EQ(figures.maxMs, c.figures.maxMs) << c.name;
        EXPECT_EQ(figures.lossPercent, c.figures.lossPercent) << c.name;
        EXPECT_EQ(figures.suspect, c.figures.suspect) << c.name;
    }
}

TEST(SignalReadingTest, BarsAndVerdictFollowTheStrength)
{
    const struct {
        int dbm;
        int bars;
        const char* verdict;
    } cases[] = {
        {-30, 4, "Excellent · typical for same-room"},
        {-50, 4, "Excellent · typical for same-room"},
        {-51, 3, "Good · same-floor reach"},
        {-60, 3, "Good · same-floor reach"},
        {-61, 2, "Fair · walls between you and the AP"},
        {-67, 2, "Fair · walls between you and the AP"},
        {-68, 2, "Weak · expect packet loss"},
        {-75, 1, "Weak · expect packet loss"},
        {-76, 1, "Poor · move closer to the AP"},
        {-80, 1, "Poor · move closer to the AP"},
        {-81, 0, "Poor · move closer to the AP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signalBars(c.dbm), c.bars) << c.dbm;
        EXPECT_EQ(signalVerdict(c.dbm), QString::fromUtf8(c.verdict)) << c.dbm;
    }
}

TEST(SignalReadingTest, TheHistoryStartsFlatKeepsFortyAndEmptiesWithoutWifi)
{
    const WifiSnapshot off;
    WifiSnapshot on{true};
    WifiSnapshot strength = on;
    strength.rssi = -60;
    QList<int> history = nextSignalHistory({}, strength);
    EXPECT_EQ(history, QList<int>(40, -60));
    strength.rssi = -45;
    history = nextSignalHistory(history, strength);
    EXPECT_EQ(history.size(), 40);
    EXPECT_EQ(history.last(), -45);
    EXPECT_EQ(history.first(), -60);
    EXPECT_EQ(nextSignalHistory(history, on), history);
    EXPECT_TRUE(nextSignalHistory(history, off).isEmpty());
}

TEST(MonitorTotalsTest, ShowsTheSessionsBytesOnlyWhileConnected)
{
    EngineSnapshot snapshot = EngineSnapshot::plain(EngineStage::connecting);
    snapshot.uploadBytes = 5000;
    snapshot.downloadBytes = 5000;
    const TotalCell idle{QStringLiteral("—"), QStringLiteral("idle")};
    const TotalCell hosts{QStringLiteral("0"), QStringLiteral("hosts")};
    EXPECT_EQ(MonitorTotals::fromSnapshot(snapshot), (MonitorTotals{idle, idle, hosts}));

    const struct {
        qint64 bytes;
        const char* value;
        const char* unit;
    } cases[] = {
        {1023, "1023", "B"},
        {1024, "1", "KB"},
        {1048576, "1.0", "MB"},
        {1073741824, "1.00", "GB"},
    };
    snapshot.stage = EngineStage::connected;
    for (const auto& c : cases) {
        snapshot.uploadBytes = c.bytes;
        snapshot.downloadBytes = 0;
        const MonitorTotals totals = MonitorTotals::fromSnapshot(snapshot);
        EXPECT_EQ(totals.upload, (TotalCell{QString::fromLatin1(c.value), QString::fromLatin1(c.unit)})) << c.bytes;
        EXPECT_EQ(totals.download, (TotalCell{QStringLiteral("0"), QStringLiteral("B")}));
        EXPECT_EQ(totals.destinations, hosts);
    }
}

TEST(ExternalProofTest, EveryTargetIsAResultInOrderAndUncapturedWithoutDecisions)
{
    QTcpServer open;
    ASSERT_TRUE(testing::listenOnLoopback(open));
    QTcpServer closing;
    ASSERT_TRUE(testing::listenOnLoopback(closing));
    const quint16 closedPort = closing.serverPort();
    closing.close();
    const QList<ProofTarget> targets{
        {ProofGroup::cn, QStringLiteral("127.0.0.1"), open.serverPort(), QStringLiteral("Direct-region target")},
        {ProofGroup::overseas, QStringLiteral("127.0.0.1"), closedPort, QStringLiteral("Cloudflare")},
    };
    testing::FakeClock clock;
    ExternalProof proof(clock, targets);
    int reads = 0;
    testing::Started<QList<ProofResult>> run(proof.run([&reads] {
        ++reads;
        return QList<VpnRouteDecision>{};
    }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingTimers() == 1; }));
    clock.advance(399ms);
    EXPECT_EQ(reads, 0);
    clock.advance(1ms);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(
        run.value(),
        (QList<ProofResult>{
            {ProofGroup::cn, QStringLiteral("127.0.0.1"), open.serverPort(), QStringLiteral("Direct-region target"),
             true, 0},
            {ProofGroup::overseas, QStringLiteral("127.0.0.1"), closedPort, QStringLiteral("Cloudflare"), false, 0},
        }));
    EXPECT_EQ(ProofSummary::fromResults(run.value()), (ProofSummary{0, 0, 2, 2}));
}

TEST(ExternalProofTest, ADecisionAboutTheAddressSetsTheRoute)
{
    const ProofResult result{
        ProofGroup::cn, QStringLiteral("10.0.0.1"), 80, QStringLiteral("Direct-region target"), true, 5};
    EXPECT_EQ(result.withDecision(std::nullopt), result);
    EXPECT_EQ(result.withDecision(VpnRouteDecision{QStringLiteral("10.0.0.1"), QStringLiteral("DIRECT")}).route,
              ProofRoute::direct);
    EXPECT_EQ(result.withDecision(VpnRouteDecision{QStringLiteral("10.0.0.1"), QStringLiteral("Proxy")}).route,
              ProofRoute::proxy);
    EXPECT_EQ(externalProofTargets().size(), 8);
    EXPECT_EQ(ProofSummary::fromResults({}), (ProofSummary{0, 0, 0, 0}));
}

}  // namespace
}  // namespace korvel
