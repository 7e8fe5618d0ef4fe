/*
 * Checks the DNS query builder, the error shortener and the TCP and UDP probes over real loopback
 * sockets, while elapsed time comes from a fake clock. Network events therefore need the Qt event
 * loop to run, whereas time limits pass only when a test advances the clock. Tests that need no
 * clock movement wait for the probe directly; those about limits start it, move the clock and then
 * read the result. UDP tests talk to a local responder that turns the received query into a good
 * or deliberately unsuitable reply.
 */
#include "features/network/data/tcp_connect.h"
#include "features/network/data/transport_probes.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"
#include "network_test_support.h"

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;

TEST(DnsQueryTest, IsTheStandardQuestionForAnARecord)
{
    // In order: the id, flags with only "recursion desired" set, one question, and three zero
    // record counts. The name follows as length-prefixed labels, 07 "example" and 03 "com", closed
    // by a zero byte, then type A and class IN.
    const QByteArray expected = QByteArray::fromHex("beef"
                                                    "0100"
                                                    "0001"
                                                    "0000"
                                                    "0000"
                                                    "0000"
                                                    "07"
                                                    "6578616d706c65"
                                                    "03"
                                                    "636f6d"
                                                    "00"
                                                    "0001"
                                                    "0001");
    EXPECT_EQ(dnsAQuery(0xbeef), expected);
    // The id is written high byte first, so 0x0102 gives the bytes 01 02. Each label carries its
    // own length: 01 for "a", 02 for "bc".
    EXPECT_EQ(dnsAQuery(0x0102, QStringLiteral("a.bc")).toHex(),
              QByteArray("010201000001000000000000"
                         "0161"
                         "026263"
                         "00"
                         "00010001"));
    // The 12-byte header plus 13 bytes of encoded name and 4 of type and class gives 29.
    EXPECT_EQ(dnsAQuery(1).size(), 17 + 12);
}

TEST(CompactTransportErrorTest, MakesOneShortLine)
{
    // 92 characters is the longest text kept whole. From 93 on, the result is the first 89
    // characters plus an ellipsis, 90 in all.
    const QString x92(92, QLatin1Char('x'));
    const QString x93(93, QLatin1Char('x'));
    const QString x200(200, QLatin1Char('x'));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("  Connection\trefused \n by peer "), QStringLiteral("Connection refused by peer")},
        {x92, x92},
        {x93, x93.left(89) + QChar(0x2026)},
        {x200, x200.left(89) + QChar(0x2026)},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compactTransportError(c.in), c.out) << c.in.toStdString();
}

class TransportProbesTest : public ::testing::Test {
protected:
    // Declared before the probes so that it exists when they are built and is destroyed after
    // them.
    testing::FakeClock m_clock;
    TransportProbes m_probes{m_clock, systemHostLookup};
};

TEST_F(TransportProbesTest, TcpConnectsToALoopbackServer)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const TransportResult result = testing::wait(m_probes.probeTcp(QStringLiteral("127.0.0.1"), server.serverPort()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Connected to 127.0.0.1:%1.").arg(server.serverPort()));
    // Exactly 0 although the socket is real, because nothing advances the fake clock here.
    EXPECT_EQ(result.ms, 0);
}

TEST_F(TransportProbesTest, TcpToAClosedPortFailsWithTheSocketsText)
{
    // Listening briefly and then closing yields a port number the system had just found free, so
    // the connection should be refused.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    const TransportResult result = testing::wait(m_probes.probeTcp(QStringLiteral("127.0.0.1"), port));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Connection refused"));
    EXPECT_TRUE(result.ms);
}

// A loopback name server that answers each query as the test says.
class Responder final {
public:
    // Every kind except `matching` must leave the probe waiting: a changed id, a reply cut inside
    // the header, a reply from another port, or silence.
    enum class Answer { matching, wrongId, shortReply, otherSource, none };

    explicit Responder(Answer answer) : m_answer(answer)
    {
        // Port 0 lets the system pick a free port, so callers must read it from `port()`.
        m_socket.bind(QHostAddress::LocalHost, 0);
        m_other.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
            // Drains the queue, since one readyRead may stand for several datagrams.
            while (m_socket.hasPendingDatagrams())
                reply(m_socket.receiveDatagram());
        });
    }

    [[nodiscard]] quint16 port() const { return m_socket.localPort(); }
    [[nodiscard]] const QByteArray& query() const { return m_query; }

private:
    void reply(const QNetworkDatagram& datagram)
    {
        // Stored before the answer is chosen, so a test can see that the query arrived even when
        // no reply is sent.
        m_query = datagram.data();
        QByteArray answer = m_query;
        // 0x81 0x80 marks a response with recursion desired and available and no error code.
        answer[2] = char(0x81);
        answer[3] = char(0x80);
        answer[6] = 0;
        // Sets the answer count in the header to 2 without appending any records; this is where
        // "answers=2" in the expected message comes from.
        answer[7] = 2;
        switch (m_answer) {
        case Answer::matching:
            break;
        case Answer::wrongId:
            // XOR with a non-zero value always changes the byte, for example 0x12 becomes 0x48, so
            // the id can never match by chance.
            answer[1] = char(answer[1] ^ 0x5a);
            break;
        case Answer::shortReply:
            // One byte short of the 12-byte DNS header, with the id still correct.
            answer = answer.left(11);
            break;
        case Answer::otherSource:
            // Same address and intact id, but sent from the second socket's port, so only the
            // source port gives it away.
            m_other.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
            return;
        case Answer::none:
            return;
        }
        m_socket.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
    }

    Answer m_answer;
    QUdpSocket m_socket;
    QUdpSocket m_other;
    QByteArray m_query;
};

TEST_F(TransportProbesTest, UdpCountsAReplyWithTheQueryIdFromTheQueriedServer)
{
    Responder responder(Responder::Answer::matching);
    const TransportResult result = testing::wait(m_probes.probeUdpDns(QStringLiteral("127.0.0.1"), responder.port()));
    EXPECT_EQ(result,
              (TransportResult{
                  QStringLiteral("UDP"), true,
                  QStringLiteral("Received UDP DNS response from 127.0.0.1:%1, answers=2.").arg(responder.port()), 0}));
    // Skips the two id bytes, which differ from run to run; the rest must equal the builder's
    // output.
    EXPECT_EQ(responder.query().mid(2), dnsAQuery(0).mid(2));
}

TEST_F(TransportProbesTest, UdpQueryIdsAreRandomSixteenBitNumbers)
{
    Responder responder(Responder::Answer::matching);
    QSet<quint16> ids;
    int multiplesOfEight = 0;
    for (int run = 0; run < 16; ++run) {
        ASSERT_TRUE(testing::wait(m_probes.probeUdpDns(QStringLiteral("127.0.0.1"), responder.port())).ok);
        // The quint8 casts stop bytes of 0x80 and above from being sign-extended: 0xbe and 0xef
        // give 0xbeef.
        const quint16 id = quint16(quint8(responder.query()[0]) << 8 | quint8(responder.query()[1]));
        ids.insert(id);
        multiplesOfEight += id % 8 == 0;
    }
    // Sixteen draws of 16 bits: more than a few repeats, or all of them multiples of eight, is all
    // but impossible.
    EXPECT_GT(ids.size(), 12);
    EXPECT_LT(multiplesOfEight, 16);
}

TEST_F(TransportProbesTest, UdpIgnoresEveryOtherDatagramUntilItsLimit)
{
    for (const auto answer : {Responder::Answer::wrongId, Responder::Answer::shortReply, Responder::Answer::otherSource,
                              Responder::Answer::none}) {
        Responder responder(answer);
        // Started rather than waited for, because the probe cannot end until the clock is advanced
        // further down.
        testing::Started<TransportResult> result(m_probes.probeUdpDns(QStringLiteral("127.0.0.1"), responder.port()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !responder.query().isEmpty(); }));
        // Lets the reply arrive and be read.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(result.done()) << int(answer);
        // Reaches the 4 s limit exactly, which gives the 4000 ms expected below.
        m_clock.advance(4s);
        ASSERT_TRUE(result.done()) << int(answer);
        EXPECT_EQ(result.value(),
                  (TransportResult{
                      QStringLiteral("UDP"), false,
                      QStringLiteral("No UDP DNS response from 127.0.0.1:%1 within 4 s.").arg(responder.port()), 4000}))
            << int(answer);
    }
}

TEST_F(TransportProbesTest, UdpLookUpCountsAgainstTheLimit)
{
    const struct {
        const char* name;
        Duration lookupTakes;
        bool ok;
        qint64 ms;
    } cases[] = {
        {"a look-up within the limit leaves the rest of it for the answer", 3s, true, 3000},
        {"a look-up slower than the limit", 5s, false, 4000},
        {"a resolver that never answers", 24h, false, 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Responder responder(Responder::Answer::matching);
        // The look-up sleeps on the fake clock and uses the captured `c` and `this`, so it has to
        // finish within this loop pass.
        TransportProbes probes(m_clock, [this, &c](QString) -> QCoro::Task<QHostInfo> {
            co_await m_clock.sleep(c.lookupTakes);
            QHostInfo info;
            info.setAddresses({QHostAddress(QHostAddress::LocalHost)});
            co_return info;
        });
        testing::Started<TransportResult> result(probes.probeUdpDns(QStringLiteral("dns.test"), responder.port()));
        // Advances to whichever comes first: 3 s ends the look-up in the first case, while 5 s and
        // 24 h are capped at the 4 s limit.
        m_clock.advance(std::min<Duration>(c.lookupTakes, 4s));
        // In the first case the query and reply still have to cross real sockets, which needs the
        // event loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.done(); }));
        // Success names the resolved address, failure the host name as it was asked for.
        const QString message = c.ok
            ? QStringLiteral("Received UDP DNS response from 127.0.0.1:%1, answers=2.").arg(responder.port())
            : QStringLiteral("No UDP DNS response from dns.test:%1 within 4 s.").arg(responder.port());
        EXPECT_EQ(result.value(), (TransportResult{QStringLiteral("UDP"), c.ok, message, c.ms}));
        // Lets the abandoned look-up end, as the system's would.
        m_clock.advance(c.lookupTakes);
    }
}

TEST_F(TransportProbesTest, UdpToAnUnknownHostFailsWithTheLookupsText)
{
    // Fails without sleeping, so the elapsed time stays 0 and the look-up's own text becomes the
    // message.
    TransportProbes probes(m_clock, [](QString) -> QCoro::Task<QHostInfo> {
        QHostInfo info;
        info.setError(QHostInfo::HostNotFound);
        info.setErrorString(QStringLiteral("Host not found"));
        co_return info;
    });
    const TransportResult result = testing::wait(probes.probeUdpDns(QStringLiteral("nosuch.invalid"), 53));
    EXPECT_EQ(result, (TransportResult{QStringLiteral("UDP"), false, QStringLiteral("Host not found"), 0}));
}

}  // namespace
}  // namespace korvel
