#include "features/network/data/ping_line.h"
#include "features/network/data/ping_target.h"
#include "features/network/data/system_ping.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"
#include "network_test_support.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using Kind = PingReading::Kind;

struct LineCase {
    const char* line;
    std::optional<PingReading> reading;
};

PingReading reply(const char* address, int sequence, int ttl, qint64 us)
{
    return {Kind::echoReply, QString::fromLatin1(address), sequence, ttl, us};
}

PingReading exceeded(const char* address, std::optional<int> sequence)
{
    return {Kind::timeExceeded, QString::fromLatin1(address), sequence, std::nullopt, std::nullopt};
}

PingReading only(Kind kind, std::optional<int> sequence = std::nullopt)
{
    return {kind, std::nullopt, sequence, std::nullopt, std::nullopt};
}

bool same(const PingReading& a, const PingReading& b)
{
    return a.kind == b.kind && a.address == b.address && a.sequence == b.sequence && a.ttl == b.ttl
        && a.timeUs == b.timeUs;
}

TEST(PingLineTest, ReadsEachKindOfLine)
{
    const LineCase cases[] = {
        // Linux iputils.
        {"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", reply("127.0.0.1", 1, 64, 45)},
        {"64 bytes from 1.1.1.1: icmp_seq=1 ttl=57 time=12.3 ms", reply("1.1.1.1", 1, 57, 12300)},
        {"64 bytes from ::1: icmp_seq=1 ttl=64 time=0.031 ms", reply("::1", 1, 64, 31)},
        {"64 bytes from localhost (127.0.0.1): icmp_seq=3 ttl=64 time=1 ms", reply("127.0.0.1", 3, 64, 1000)},
        {"From 192.168.1.1 icmp_seq=1 Time to live exceeded", exceeded("192.168.1.1", 1)},
        {"From 192.168.1.1: icmp_seq=1 Time to live exceeded", exceeded("192.168.1.1", 1)},
        {"From fe80::1%eth0 icmp_seq=1 Time to live exceeded", exceeded("fe80::1%eth0", 1)},
        {"ping: nosuch.invalid: Name or service not known", only(Kind::unknownHost)},
        {"ping: nosuch: Temporary failure in name resolution", only(Kind::unknownHost)},
        {"ping: unknown host nosuch", only(Kind::unknownHost)},
        {"1 packets transmitted, 1 received, 0% packet loss, time 0ms", only(Kind::summary)},
        {"1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms", only(Kind::summary)},
        // BSD and macOS.
        {"64 bytes from 8.8.8.8: icmp_seq=0 ttl=117 time=9.872 ms", reply("8.8.8.8", 0, 117, 9872)},
        {"36 bytes from 10.0.0.1: Time to live exceeded", exceeded("10.0.0.1", std::nullopt)},
        {"Request timeout for icmp_seq 0", only(Kind::requestTimeout, 0)},
        {"ping: cannot resolve nosuch: Unknown host", only(Kind::unknownHost)},
        {"1 packets transmitted, 0 packets received, 100.0% packet loss", only(Kind::summary)},
        // Silence and everything else say nothing.
        {"", std::nullopt},
        {"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.", std::nullopt},
        {"--- 127.0.0.1 ping statistics ---", std::nullopt},
        {"rtt min/avg/max/mdev = 0.045/0.045/0.045/0.000 ms", std::nullopt},
        {"From 10.0.0.1 icmp_seq=1 Destination Host Unreachable", std::nullopt},
    };
    for (const LineCase& c : cases) {
        const auto reading = readPingLine(QString::fromUtf8(c.line));
        ASSERT_EQ(reading.has_value(), c.reading.has_value()) << c.line;
        if (reading) {
            EXPECT_TRUE(same(*reading, *c.reading)) << c.line;
        }
    }
}

// Whole outputs of iputils ping 20221126 (LC_ALL=C, one request), captured between network
// namespaces with a router between them.
TEST(PingLineTest, ReadsCapturedOutputsOfTheSystemPing)
{
    const struct {
        const char* file;
        std::optional<PingReading> answer;
    } cases[] = {
        {"ipv4-echo-reply.txt", reply("10.200.2.2", 1, 63, 56)},
        {"ipv6-echo-reply.txt", reply("fd00:2::2", 1, 63, 41)},
        {"ipv4-time-exceeded.txt", exceeded("10.200.1.1", 1)},
        {"ipv6-hop-limit-exceeded.txt", exceeded("fd00:1::1", 1)},
        {"ipv4-no-answer.txt", std::nullopt},
        {"unknown-host.txt", only(Kind::unknownHost)},
    };
    for (const auto& c : cases) {
        QFile file(QStringLiteral(KORVEL_TEST_DATA "/ping/") + QLatin1String(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.file;
        std::optional<PingReading> answer;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const auto reading = readPingLine(QString::fromUtf8(line));
            if (reading && reading->kind != Kind::summary) {
                EXPECT_FALSE(answer) << c.file << ": a second reading in " << line.constData();
                answer = reading;
            }
        }
        ASSERT_EQ(answer.has_value(), c.answer.has_value()) << c.file;
        if (answer) {
            EXPECT_TRUE(same(*answer, *c.answer)) << c.file;
        }
    }
}

TEST(PingTargetTest, TakesAddressesAndHostNamesOnly)
{
    const struct {
        const char* target;
        bool valid;
    } cases[] = {
        {"127.0.0.1", true},
        {"::1", true},
        {"fe80::1%eth0", true},
        {"localhost", true},
        {"example.com", true},
        {"example.com.", true},
        {"a-b.example", true},
        {"", false},
        {"-c", false},
        {"--help", false},
        {"-fexample.com", false},
        {"example.com -c 100", false},
        {"a b", false},
        {"example.com\n", false},
        {"exa\tmple.com", false},
        {"1.1.1.1;reboot", false},
        {"$(id)", false},
        {"-example.com", false},
        {"example-.com", false},
        {"exa..mple.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPingTarget(QString::fromUtf8(c.target)), c.valid) << c.target;
}

class SystemPingTest : public ::testing::Test {
protected:
    SystemPingTest()
        : m_record(m_dir.filePath(QStringLiteral("record"))),
          m_recordEnv("KORVEL_PING_STAND_IN_RECORD", m_record.toUtf8())
    {
    }

    std::optional<PingReading> run(const QByteArray& mode, const QString& target = QStringLiteral("127.0.0.1"),
                                   int ttl = 64)
    {
        testing::ScopedEnv env("KORVEL_PING_STAND_IN", mode);
        return testing::wait(m_ping.firstAnswer(target, ttl));
    }

    QStringList recorded() const
    {
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    QString m_record;
    testing::ScopedEnv m_recordEnv;
    testing::FakeClock m_clock;
    SystemPing m_ping{m_clock, testing::pingStandIn()};
};

TEST_F(SystemPingTest, RunsTheUtilityWithAnArgumentListInTheCLocale)
{
    run("reply,0.5", QStringLiteral("127.0.0.1"), 7);
    EXPECT_EQ(recorded(),
              (QStringList{"-n", "-c", "1", "-i", "1", "-W", "3", "-t", "7", "--", "127.0.0.1", "LC_ALL=C"}));
}

TEST_F(SystemPingTest, GivesTheFirstAnswer)
{
    const auto echo = run("reply,0.512");
    ASSERT_TRUE(echo);
    EXPECT_TRUE(same(*echo, reply("127.0.0.1", 1, 64, 512)));

    const auto hop = run("route,5", QStringLiteral("127.0.0.1"), 2);
    ASSERT_TRUE(hop);
    EXPECT_TRUE(same(*hop, exceeded("10.9.0.2", 1)));
}

TEST_F(SystemPingTest, OutputWithoutAnAnswerGivesNothing)
{
    EXPECT_FALSE(run("unknown", QStringLiteral("nosuch.invalid")));
    EXPECT_FALSE(run("bsd-timeout"));
}

TEST_F(SystemPingTest, AProgramThatCannotStartGivesNothing)
{
    SystemPing missing(m_clock, m_dir.filePath(QStringLiteral("no-such-ping")));
    EXPECT_FALSE(testing::wait(missing.firstAnswer(QStringLiteral("127.0.0.1"), 64)));
}

TEST_F(SystemPingTest, ThreeSilentSecondsEndTheRequest)
{
    testing::ScopedEnv env("KORVEL_PING_STAND_IN", "silent");
    testing::Started<std::optional<PingReading>> answer(m_ping.firstAnswer(QStringLiteral("127.0.0.1"), 64));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded().isEmpty(); }));
    m_clock.advance(2999ms);
    EXPECT_FALSE(answer.done());
    m_clock.advance(1ms);
    ASSERT_TRUE(answer.done());
    EXPECT_FALSE(answer.value());
}

// The real utility, where this machine lets it send ICMP to the loopback address.
TEST(RealPingTest, AnswersFromTheLoopbackAddress)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (program.isEmpty())
        GTEST_SKIP() << "no ping utility on this machine";
    SystemPing ping(Clock::system(), program);
    const auto answer = testing::wait(ping.firstAnswer(QStringLiteral("127.0.0.1"), 64));
    if (!answer)
        GTEST_SKIP() << "this machine does not let ping send ICMP echo requests";
    EXPECT_EQ(answer->kind, Kind::echoReply);
    EXPECT_EQ(answer->address, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(answer->timeUs);
}

}  // namespace
}  // namespace korvel
