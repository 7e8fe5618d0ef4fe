#include "vpn_client.h"

#include "service_client_fixture.h"

namespace korvel {
namespace {

using testing::failureOf;
using testing::ScriptedReply;
using testing::wait;

class VpnClientTest : public testing::ServiceClientTest {
protected:
    VpnClient client{baseUrl(), http, clock};
};

TEST_F(VpnClientTest, ReadsTheSameEndpointsTwoWays)
{
    server.on("GET", "/api/me/vpn",
              ScriptedReply::json(200, R"({"subscriptions": [{"subId": "s1", "enabled": true}, "x"], "plan": "pro"})"));
    server.on("GET", "/api/me/vpn/config",
              ScriptedReply::json(
                  200, R"({"subId": "s1", "uris": ["vless://a"], "data": {"servers": [{"server_id": "n1"}]}})"));

    const auto subscriptions = wait(client.listVpnSubscriptions("tok"));
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_TRUE(subscriptions[0].enabled);
    static_cast<void>(wait(client.fetchVpnSummary("tok")));
    EXPECT_EQ(wait(client.getVpnConfig("tok", "s 1&x+y")).uris, QStringList({"vless://a"}));
    EXPECT_EQ(wait(client.fetchVpnServers("tok")).servers.at(0).serverId, "n1");

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].path, "/api/me/vpn/config");
    EXPECT_EQ(seen[2].query, "subid=s%201%26x%2By");
    EXPECT_FALSE(seen[3].hasQuery);
    for (const auto& request : seen) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Authorization"), "Bearer tok");
        EXPECT_EQ(request.header("Accept"), "application/json");
    }
}

TEST_F(VpnClientTest, QueryValuesReachTheServerExactlyAsGiven)
{
    server.on("GET", "/api/me/vpn/config", ScriptedReply::json(200, R"({"subId": "s1"})"));
    server.on("GET", "/api/vpn/profile", ScriptedReply::json(200, R"({"data": {"share_link": "vless://x"}})"));
    const struct {
        QString value;
        std::string query;
    } cases[] = {
        {"x%41", "subid=x%2541"},
        {"%zz%", "subid=%25zz%25"},
        {"a+b c", "subid=a%2Bb%20c"},
        {"é/?#=&", "subid=%C3%A9%2F%3F%23%3D%26"},
    };
    for (const auto& c : cases) {
        static_cast<void>(wait(client.getVpnConfig("tok", c.value)));
        EXPECT_EQ(server.received().back().query, c.query) << c.value.toStdString();
    }
    static_cast<void>(wait(client.fetchVpnProfile("tok", "x%41")));
    EXPECT_EQ(server.received().back().query, "server_id=x%2541");
}

TEST_F(VpnClientTest, ProfilesAskByServerId)
{
    server.on("GET", "/api/vpn/profile", ScriptedReply::json(200, R"({"data": {"share_link": "vless://x"}})"));
    EXPECT_EQ(wait(client.fetchVpnProfile("tok", "srv-1")).shareLink, "vless://x");
    EXPECT_EQ(onlyRequest().query, "server_id=srv-1");
    // The WireGuard profile is read from the whole answer, which here lacks its required keys.
    EXPECT_THROW(static_cast<void>(wait(client.getProfile("tok", "srv-1"))), DataFormatError);
}

TEST_F(VpnClientTest, UsageReportsSendOnlyWhatIsGiven)
{
    server.on("POST", "/api/me/vpn/usage", ScriptedReply::json(204, ""));
    wait(client.reportUsage("tok", "sess", 10, 20));
    const QDateTime start(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::OffsetFromUTC, 3600);
    wait(client.reportUsage("tok", "sess", 10, 20, "node", start, start.addSecs(90), 90));
    wait(client.reportUsage("tok", "sess", 1, 2, ""));

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].body, R"({"session_id":"sess","bytes_up":10,"bytes_down":20})");
    EXPECT_EQ(seen[1].body,
              R"({"session_id":"sess","bytes_up":10,"bytes_down":20,"node_id":"node",)"
              R"("started_at":"2026-01-02T02:04:05.000Z","ended_at":"2026-01-02T02:05:35.000Z",)"
              R"("duration_seconds":90})");
    EXPECT_EQ(seen[2].body, R"({"session_id":"sess","bytes_up":1,"bytes_down":2})");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

TEST_F(VpnClientTest, SelfHostedServers)
{
    server.on("POST", "/api/vpn/byo-servers", ScriptedReply::json(201, R"({"data": {"enrollment_token": "et"}})"));
    server.on("GET", "/api/vpn/byo-servers", ScriptedReply::json(200, R"({"data": [{"node_id": "n1"}]})"));
    server.on("DELETE", "/api/vpn/byo-servers/a/b c", ScriptedReply::json(204, ""));

    EXPECT_EQ(wait(client.createByoServer("tok", "home")).enrollmentToken, "et");
    EXPECT_EQ(wait(client.listByoServers("tok")).servers.at(0).status, "unknown");
    wait(client.deleteByoServer("tok", "a/b c"));

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].body, R"({"name":"home"})");
    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_EQ(seen[2].path, "/api/vpn/byo-servers/a%2Fb%20c") << "the node id stays one path segment";
}

TEST_F(VpnClientTest, ProblemDocumentsBecomeApiErrors)
{
    server.on("GET", "/api/vpn/servers",
              ScriptedReply::json(
                  409, R"({"status": 409, "code": "conflict", "title": "Taken", "fields": {"email": ["used"]}})"));
    const auto error = failureOf<KorvelApiException>(client.listServers("tok"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->problem().toString(), "Problem(conflict 409: Taken)");

    server.on("GET", "/api/me/vpn/usage", ScriptedReply::json(401, R"({"message": "expired"})"));
    const auto unauthorized = failureOf<KorvelApiException>(client.getUsageCurrent("tok"));
    ASSERT_TRUE(unauthorized);
    EXPECT_EQ(unauthorized->problem().status, 401);
    EXPECT_EQ(unauthorized->problem().title, "HTTP 401");
}

}  // namespace
}  // namespace korvel
