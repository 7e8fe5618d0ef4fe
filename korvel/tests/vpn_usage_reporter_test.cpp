/*
 * Feeds engine snapshots to the VPN usage reporter on a fake clock and checks the JSON bodies that
 * arrive at a loopback server. A connected snapshot opens a session, moving the clock makes the
 * five-minute reports fall due, and a snapshot that ends the connection brings the last one. The
 * token, the account node and the session counter are fixture fields that the reporter reads
 * through lambdas, so a test changes them mid-run and the next report sees it. Tests that expect
 * silence count at the HTTP client, since the server's count could still lag behind.
 */
#include "features/vpn/application/vpn_usage_reporter.h"

#include "features/vpn/data/mobile_vpn_client.h"
#include "network_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using korvel::testing::ScriptedReply;
using PlainJson = nlohmann::json;

// Set on the clock before the reporter is built, and in UTC, so the timestamps in the bodies can
// be compared as literal text.
const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-12-14T10:00:00Z"), Qt::ISODate);

// The reporter's HTTP client, counting the requests it is given: a report starts its request as it
// falls due, so the count says at once whether one was made, where the server hears of it later.
class CountingHttpClient final : public HttpClient {
public:
    QCoro::Task<std::unique_ptr<HttpResponseStream>> send(HttpRequest request) override
    {
        // This is a plain function and not a coroutine, so the count rises at the call itself,
        // whatever becomes of the returned task.
        ++m_sent;
        return m_http.send(std::move(request));
    }
    void close() override { m_http.close(); }
    [[nodiscard]] int sent() const { return m_sent; }

private:
    NetworkHttpClient m_http;
    int m_sent = 0;
};

class VpnUsageReporterTest : public ::testing::Test {
protected:
    VpnUsageReporterTest()
    {
        m_clock.setDateTime(kStart);
        m_server.on("POST", "/api/me/vpn/usage", ScriptedReply::json(200, "{}"));
        m_reporter = std::make_unique<VpnUsageReporter>(
            std::make_shared<MobileVpnClient>(m_server.url(), m_http, m_clock),
            VpnUsageReporter::Sources{
                .accessToken =
                    [this] {
                        // An empty token plays the signed-out session, and it throws: the reporter
                        // has to cope with a source that fails, not with an empty string.
                        if (m_token.isEmpty())
                            throw std::logic_error("magic-link session signed out");
                        return m_token;
                    },
                .newSessionId = [this] { return QStringLiteral("session-%1").arg(++m_sessions); },
                .accountNodeId = [this] { return m_accountNode; },
                .clock = &m_clock,
            });
    }

    // The byte counts are running totals of the session and are reported as they stand: 1000 and
    // then 2000 bytes up give bodies with 1000 and 2000, not 1000 twice.
    static EngineSnapshot connected(qint64 up, qint64 down, QString label = QStringLiteral("Tokyo"))
    {
        EngineSnapshot snapshot = EngineSnapshot::plain(EngineStage::connected, std::nullopt, std::move(label));
        snapshot.uploadBytes = up;
        snapshot.downloadBytes = down;
        return snapshot;
    }

    // Moves virtual time and lets the reports that fell due reach the server.
    void advance(Duration by, std::size_t expectedRequests)
    {
        m_clock.advance(by);
        // The expected number is the total since the server started, not what this step adds: two
        // steps with one report each wait for 1 and then 2.
        EXPECT_TRUE(m_server.waitForRequests(expectedRequests));
    }

    std::vector<PlainJson> reports() const
    {
        std::vector<PlainJson> bodies;
        for (const auto& request : m_server.received()) {
            EXPECT_EQ(request.header("Authorization"), "Bearer tok");
            bodies.push_back(PlainJson::parse(request.body));
        }
        return bodies;
    }

    korvel::testing::LoopbackServer m_server;
    korvel::testing::FakeClock m_clock;
    std::shared_ptr<CountingHttpClient> m_http = std::make_shared<CountingHttpClient>();
    QString m_token = QStringLiteral("tok");
    int m_sessions = 0;
    std::optional<QString> m_accountNode;
    // Declared last so that it is destroyed first: its lambdas capture this fixture and it keeps a
    // plain pointer to m_clock.
    std::unique_ptr<VpnUsageReporter> m_reporter;
};

TEST_F(VpnUsageReporterTest, ReportsEveryFiveMinutesAndOnceAtTheEnd)
{
    m_reporter->onSnapshot(connected(0, 0));
    m_reporter->onSnapshot(connected(1000, 4000));
    advance(300s, 1);
    m_reporter->onSnapshot(connected(2000, 8000));
    advance(300s, 2);
    // Stops 50 s into the third interval, so the third request can only come from the
    // disconnecting snapshot. The end is then 300 + 300 + 50 = 650 s after the start, which is
    // 10:10:50. That snapshot is given no byte counts, so the final 2000 and 8000 are those of the
    // last connected one.
    m_clock.advance(50s);
    m_reporter->onSnapshot(EngineSnapshot::plain(EngineStage::disconnecting));
    ASSERT_TRUE(m_server.waitForRequests(3));
    m_reporter->onSnapshot(EngineSnapshot{});
    m_clock.advance(900s);

    const auto bodies = reports();
    ASSERT_EQ(bodies.size(), 3u);
    const PlainJson interim1 = {{"session_id", "session-1"},
                                {"bytes_up", 1000},
                                {"bytes_down", 4000},
                                {"node_id", "Tokyo"},
                                {"started_at", "2026-12-14T10:00:00.000Z"}};
    const PlainJson interim2 = {{"session_id", "session-1"},
                                {"bytes_up", 2000},
                                {"bytes_down", 8000},
                                {"node_id", "Tokyo"},
                                {"started_at", "2026-12-14T10:00:00.000Z"}};
    const PlainJson final = {{"session_id", "session-1"},
                             {"bytes_up", 2000},
                             {"bytes_down", 8000},
                             {"node_id", "Tokyo"},
                             {"started_at", "2026-12-14T10:00:00.000Z"},
                             {"ended_at", "2026-12-14T10:10:50.000Z"},
                             {"duration_seconds", 650}};
    EXPECT_EQ(bodies[0], interim1);
    EXPECT_EQ(bodies[1], interim2);
    EXPECT_EQ(bodies[2], final);
}

TEST_F(VpnUsageReporterTest, SignedOutMidSessionSendsNothingMore)
{
    m_reporter->onSnapshot(connected(10, 20));
    advance(300s, 1);
    // Two reports would follow from here, the periodic one at 600 s and the final one, and both
    // need the token.
    m_token.clear();
    m_clock.advance(300s);
    m_reporter->onSnapshot(EngineSnapshot{});
    EXPECT_EQ(m_http->sent(), 1) << "no report without a token";
    EXPECT_EQ(m_server.received().size(), 1u);
}

TEST_F(VpnUsageReporterTest, ANewSessionGetsANewIdAndFailedReportsAreDropped)
{
    m_server.on("POST", "/api/me/vpn/usage", ScriptedReply::json(503, R"({"title":"Unavailable"})"));
    m_reporter->onSnapshot(connected(1, 1));
    // A failed engine ends the session at once, so this report goes out without the clock moving.
    // It is answered with 503; the total of two bodies later shows that it was not sent again.
    m_reporter->onSnapshot(EngineSnapshot::plain(EngineStage::failed));
    ASSERT_TRUE(m_server.waitForRequests(1));
    m_server.on("POST", "/api/me/vpn/usage", ScriptedReply::json(200, "{}"));
    m_accountNode = QStringLiteral("srv-7");
    m_reporter->onSnapshot(connected(5, 5));
    advance(300s, 2);

    const auto bodies = reports();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["session_id"], "session-1");
    EXPECT_EQ(bodies[1]["session_id"], "session-2");
    EXPECT_EQ(bodies[1]["node_id"], "srv-7") << "the picked account server's id wins over the label";
}

TEST_F(VpnUsageReporterTest, NeverSendsAShareLinkAsNodeId)
{
    // A link gives its decoded fragment as the name, so "#My%20Node" becomes "My Node". Without a
    // fragment, or when the link can't be read, just the scheme is kept and the user id, password
    // and host stay out of the report.
    const struct {
        const char* name;
        std::optional<QString> label;
        std::optional<QString> nodeId;
    } cases[] = {
        {"plain label", QStringLiteral("Tokyo"), QStringLiteral("Tokyo")},
        {"no label", std::nullopt, std::nullopt},
        {"link with a name",
         QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net:443?sni=a.example#My%20Node"),
         QStringLiteral("My Node")},
        {"link without a name", QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net:443"),
         QStringLiteral("<redacted scheme=vless>")},
        {"unreadable link", QStringLiteral("trojan://secret@host:443"), QStringLiteral("<redacted scheme=trojan>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VpnUsageReporter::nodeIdForLabel(c.label), c.nodeId);
    }
}

TEST_F(VpnUsageReporterTest, DisposeCancelsTheTimerWithoutAFinalReport)
{
    m_reporter->onSnapshot(connected(1, 1));
    m_reporter->dispose();
    // Long enough for two periodic reports, had the timer survived.
    m_clock.advance(600s);
    EXPECT_EQ(m_http->sent(), 0);
}

}  // namespace
}  // namespace korvel
