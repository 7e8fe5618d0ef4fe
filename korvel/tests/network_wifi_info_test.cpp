/*
 * Checks how WifiInfoService reads the Wi-Fi state, asks for the location permission, pings a
 * target and traces a route. The fixture replaces what surrounds the service: network state,
 * channel hub, clock, name lookup and the ping program. Lookups are collected in m_lookups and
 * started processes in a record file, so a test can prove that something did not happen as well as
 * that it did. One separate test covers how ConnectivityState parses the native answer.
 */
#include "features/network/application/wifi_info_service.h"

#include "channel_hub.h"
#include "platform/channel_names.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"
#include "network_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvel {
namespace {

using namespace std::chrono_literals;

class WifiInfoServiceTest : public ::testing::Test {
protected:
    WifiInfoServiceTest()
    {
        // Requests are counted and refused. The refusal does not stop a read: the tests still get
        // the network name and addresses afterwards.
        m_hub->setMethodHandler(QLatin1String(channels::kLocationPermission),
                                [this](engine::MethodCall) -> QCoro::Task<engine::MethodResult> {
                                    ++m_permissionRequests;
                                    co_return engine::MethodResult::error(QStringLiteral("denied"));
                                });
    }

    WifiInfoService& service()
    {
        // The service is made on first use and then kept, so what it remembers, such as having
        // asked for the permission, carries over between calls in one test. The lookup reads the
        // fixture's tables when it runs, so a test may change them at any time.
        if (!m_service) {
            m_service = std::make_unique<WifiInfoService>(WifiInfoService::Options{
                m_network, m_hub, m_clock, testing::pingStandIn(), [this](QString name) -> QCoro::Task<QHostInfo> {
                    // The name is noted before the pause, so a test can wait for m_lookups to fill
                    // and know that the lookup is under way.
                    m_lookups.append(name);
                    if (m_slowLookup) {
                        // Ten seconds is longer than the limits the service puts on lookups, so a
                        // slow lookup is always given up before it answers.
                        auto pausing = m_clock->sleep(10s);
                        co_await std::move(pausing);
                    }
                    QHostInfo info;
                    info.setHostName(m_names.value(name, name));
                    if (const QHostAddress address = m_addresses.value(name); !address.isNull())
                        info.setAddresses({address});
                    else if (!m_names.contains(name))
                        info.setError(QHostInfo::HostNotFound);
                    co_return info;
                }});
        }
        return *m_service;
    }

    QStringList processes() const
    {
        // No record file means that no process was started, which gives an empty list. Otherwise a
        // blank line separates one process from the next.
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    }

    std::vector<HopReading> trace(const QString& host)
    {
        std::vector<HopReading> hops;
        std::function<void(const HopReading&)> onHop = [&hops](const HopReading& hop) { hops.push_back(hop); };
        // Waiting until the trace has ended keeps the reference to the local hops valid for every
        // call of the callback.
        testing::wait(service().traceroute(host, std::move(onHop)));
        return hops;
    }

    std::shared_ptr<testing::FakeNetworkState> m_network = std::make_shared<testing::FakeNetworkState>();
    std::shared_ptr<engine::ChannelHub> m_hub = std::make_shared<engine::ChannelHub>();
    std::shared_ptr<testing::FakeClock> m_clock = std::make_shared<testing::FakeClock>();
    std::unique_ptr<WifiInfoService> m_service;
    int m_permissionRequests = 0;
    QStringList m_lookups;
    bool m_slowLookup = false;
    QHash<QString, QString> m_names{{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}};
    QHash<QString, QHostAddress> m_addresses{{QStringLiteral("localhost"), QHostAddress(QStringLiteral("127.0.0.1"))}};
    // The order of these three members matters: the path needs the directory and the environment
    // variable needs the path. They are destroyed in reverse, so the variable goes before the
    // directory.
    QTemporaryDir m_dir;
    QString m_record = m_dir.filePath(QStringLiteral("record"));
    testing::ScopedEnv m_recordEnv{"KORVEL_PING_STAND_IN_RECORD", m_record.toUtf8()};
};

TEST_F(WifiInfoServiceTest, WithoutWifiTheSnapshotIsEmptyAndNoPermissionIsAsked)
{
    m_network->kinds = {Transport::Ethernet};
    EXPECT_EQ(testing::wait(service().read()), WifiSnapshot{});
    EXPECT_FALSE(service().permissionAsked());
    EXPECT_EQ(m_permissionRequests, 0);
}

TEST_F(WifiInfoServiceTest, WifiBesideAnotherMainConnectionCountsAsConnected)
{
    m_network->kinds = {Transport::Ethernet, Transport::Wifi};
    EXPECT_TRUE(testing::wait(service().read()).connected);
}

TEST(ConnectivityStateTest, ListsEveryConnectionKindTheNativeSideNames)
{
    using Kinds = QList<Transport>;
    // The kinds list wins over transport, which is used only when the list is absent. Names that
    // are not known are dropped, so ethernet with carrier-pigeon leaves just Ethernet, and an
    // empty answer gives no kinds.
    const struct {
        QVariantMap answer;
        Kinds kinds;
    } cases[] = {
        {{{"transport", "ethernet"}, {"kinds", QStringList{"ethernet", "wifi"}}},
         {Transport::Ethernet, Transport::Wifi}},
        {{{"transport", "unknown"}, {"kinds", QStringList{"wifi"}}}, {Transport::Wifi}},
        {{{"transport", "wifi"}}, {Transport::Wifi}},
        {{{"transport", "ethernet"}, {"kinds", QStringList{"ethernet", "carrier-pigeon"}}}, {Transport::Ethernet}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectivityState::fromVariant(c.answer).kinds, c.kinds)
            << c.answer.value("transport").toString().toStdString();
}

TEST_F(WifiInfoServiceTest, OnWifiTheLinkIsReadAndThePermissionAskedOnce)
{
    const WifiSnapshot first = testing::wait(service().read());
    EXPECT_EQ(first,
              (WifiSnapshot{true, QStringLiteral("Home"), QStringLiteral("aa:bb:cc:dd:ee:ff"),
                            QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.1"), std::nullopt}));
    // The first request was denied, and the second read must still not ask again.
    testing::wait(service().read());
    EXPECT_TRUE(service().permissionAsked());
    EXPECT_EQ(m_permissionRequests, 1);
}

TEST_F(WifiInfoServiceTest, TheStrengthComesFromTheNativeChannelWhenThereIsOne)
{
    m_hub->setMethodHandler(
        QLatin1String(channels::kNetworkWifi), [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
            co_return call.method == QLatin1String("getRssi") ? engine::MethodResult::success(-57)
                                                              : engine::MethodResult::notImplemented();
        });
    EXPECT_EQ(testing::wait(service().read()).rssi, -57);

    // Setting a handler again replaces the earlier one. An error from the channel empties only the
    // strength; the other fields come from elsewhere and stay.
    m_hub->setMethodHandler(QLatin1String(channels::kNetworkWifi),
                            [](engine::MethodCall) -> QCoro::Task<engine::MethodResult> {
                                co_return engine::MethodResult::error(QStringLiteral("unavailable"));
                            });
    const WifiSnapshot snapshot = testing::wait(service().read());
    EXPECT_EQ(snapshot.rssi, std::nullopt);
    EXPECT_TRUE(snapshot.connected);
    EXPECT_EQ(snapshot.bssid, QStringLiteral("aa:bb:cc:dd:ee:ff"));
    EXPECT_EQ(snapshot.ssid, QStringLiteral("Home"));
}

TEST_F(WifiInfoServiceTest, AFieldThatCannotBeReadIsNoneButTheConnectivityCheckFails)
{
    m_network->wifiInfoFails = true;
    // Only the connected flag is set here: a failed read of the details leaves each of them empty
    // and the read itself succeeds.
    EXPECT_EQ(testing::wait(service().read()), WifiSnapshot{true});
    // Without the connectivity answer the service cannot tell connected from not connected, so it
    // throws instead of returning an empty snapshot.
    m_network->connectivityFails = true;
    EXPECT_THROW(testing::wait(service().read()), std::runtime_error);
}

TEST_F(WifiInfoServiceTest, OnePairOfQuotesIsStripped)
{
    // Quotes go only as a pair, and only one pair. A lone quote is both first and last character
    // but no pair, so it stays, and two quotes with nothing between them give an empty string, not
    // a missing one.
    const struct {
        std::optional<QString> in;
        std::optional<QString> out;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("\"Home\""), QStringLiteral("Home")},
        {QStringLiteral("\"\"Home\"\""), QStringLiteral("\"Home\"")},
        {QStringLiteral("\""), QStringLiteral("\"")},
        {QStringLiteral("\"Home"), QStringLiteral("\"Home")},
        {QStringLiteral("\"\""), QString()},
        {QStringLiteral("Home"), QStringLiteral("Home")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WifiInfoService::stripQuotes(c.in), c.out) << c.in.value_or(QStringLiteral("<none>")).toStdString();
}

TEST_F(WifiInfoServiceTest, APingOfTheTargetGivesItsRoundTrip)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.512");
    EXPECT_EQ(testing::wait(service().pingOnce(QStringLiteral("127.0.0.1"))), 0.512);
}

TEST_F(WifiInfoServiceTest, AHostNameIsResolvedOnceAndItsAddressCountsAsTheTarget)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,1.5");
    EXPECT_EQ(testing::wait(service().pingOnce(QStringLiteral("localhost"))), 1.5);
    // The recorded arguments stand on lines of their own. Finding the address there shows that the
    // process was given the resolved address.
    EXPECT_TRUE(processes().first().contains(QStringLiteral("\n127.0.0.1\n")));
}

TEST_F(WifiInfoServiceTest, AReplyFromAnotherAddressIsNoAnswerOfTheTarget)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply-from,10.0.0.9,0.5");
    EXPECT_EQ(testing::wait(service().pingOnce(QStringLiteral("127.0.0.1"))), std::nullopt);
}

TEST_F(WifiInfoServiceTest, AnUnsafeOrUnknownTargetStartsNoProcess)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.5");
    // The targets are refused for different reasons: empty, read as an option, holding a space or
    // a line break, or not resolving to an address.
    for (const char* target : {"", "-c", "--help", "127.0.0.1 -f", "a\nb", "nosuch.invalid"})
        EXPECT_EQ(testing::wait(service().pingOnce(QString::fromUtf8(target))), std::nullopt) << target;
    EXPECT_TRUE(processes().isEmpty());
    // A trace of a refused target still reports all twelve hops, so its caller gets the same
    // sequence as for a target that never answers.
    EXPECT_EQ(trace(QStringLiteral("-c")).size(), 12u);
    EXPECT_TRUE(processes().isEmpty());
}

TEST_F(WifiInfoServiceTest, ATraceEndsAtTheTarget)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "route,3");
    // The first hop gets a name and the second is left out of the tables, so its lookup fails and
    // the hop is reported without one.
    m_names.insert(QStringLiteral("10.9.0.1"), QStringLiteral("gateway.lan"));
    const std::vector<HopReading> hops = trace(QStringLiteral("localhost"));
    ASSERT_EQ(hops.size(), 3u);
    // Hops on the way carry an address but no time; only the answer of the target has both a time
    // and the reached flag.
    EXPECT_EQ(hops[0], (HopReading{1, QStringLiteral("10.9.0.1"), QStringLiteral("gateway.lan"), std::nullopt, false}));
    EXPECT_EQ(hops[1], (HopReading{2, QStringLiteral("10.9.0.2"), std::nullopt, std::nullopt, false}));
    EXPECT_EQ(hops[2], (HopReading{3, QStringLiteral("127.0.0.1"), QStringLiteral("localhost"), 1.234, true}));
    // The target is resolved once for the whole trace, not once for each of the three probes.
    EXPECT_EQ(m_lookups.count(QStringLiteral("localhost")), 1);
}

TEST_F(WifiInfoServiceTest, ATraceThatNeverReachesMakesTwelveProbes)
{
    // The target lies at hop 99, beyond the last probe, so the trace stops at a ttl of 12 after
    // one process for each hop.
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "route,99");
    const std::vector<HopReading> hops = trace(QStringLiteral("127.0.0.1"));
    ASSERT_EQ(hops.size(), 12u);
    EXPECT_EQ(hops.back().ttl, 12);
    EXPECT_EQ(processes().size(), 12);
}

TEST_F(WifiInfoServiceTest, ASlowReverseLookupGivesNoNameButTheHop)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.5");
    m_slowLookup = true;
    // Started runs the ping without blocking, so the test can move the clock while it is under
    // way.
    testing::Started<std::optional<double>> ping(service().pingOnce(QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lookups.isEmpty(); }));
    // The limit for the name of the answering address is 800 ms: at 799 ms the ping still waits,
    // and one more millisecond ends it with its round trip intact.
    m_clock->advance(799ms);
    EXPECT_FALSE(ping.done());
    m_clock->advance(1ms);
    ASSERT_TRUE(ping.done());
    EXPECT_EQ(ping.value(), 0.5);
    // Lets the abandoned lookup finish.
    m_clock->advance(10s);
}

TEST_F(WifiInfoServiceTest, ATargetThatDoesNotResolveWithinThreeSecondsIsLostWithoutAProcess)
{
    testing::ScopedEnv mode("KORVEL_PING_STAND_IN", "reply,0.5");
    m_slowLookup = true;
    testing::Started<std::optional<QHostAddress>> resolving(service().targetAddress(QStringLiteral("localhost")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_lookups.isEmpty(); }));
    // One millisecond short of kLookupLimit the lookup is still awaited; the next step reaches the
    // limit and the address is given up.
    m_clock->advance(WifiInfoService::kLookupLimit - 1ms);
    EXPECT_FALSE(resolving.done());
    m_clock->advance(1ms);
    ASSERT_TRUE(resolving.done());
    EXPECT_EQ(resolving.value(), std::nullopt);
    // A missing address may be passed on as it is: it counts as a lost ping and starts no process.
    EXPECT_EQ(testing::wait(service().pingAddress(std::nullopt)), std::nullopt);
    EXPECT_TRUE(processes().isEmpty());
    // Lets the abandoned lookup finish.
    m_clock->advance(10s);
}

}  // namespace
}  // namespace korvel
