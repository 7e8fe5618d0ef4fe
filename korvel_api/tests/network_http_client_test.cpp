#include "network_http_client.h"

#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::LoopbackServer;
using testing::ScriptedReply;
using testing::wait;

ScriptedReply redirectTo(const QUrl& target, int status = 302)
{
    return ScriptedReply{status, {{"Location", target.toString().toStdString()}}, {}};
}

const HttpHeaders kAuthorized = {{"Authorization", "Bearer secret"}, {"Accept", "application/json"}};

class RedirectTest : public ::testing::Test {
protected:
    LoopbackServer server;
    NetworkHttpClient http;
};

TEST_F(RedirectTest, SameOriginRedirectKeepsAuthorization)
{
    server.on("GET", "/start", redirectTo(QUrl("/end")));
    server.on("GET", "/end", ScriptedReply::json(200, R"({"done":true})"));
    const auto response = wait(http.request("GET", server.url("/start"), kAuthorized));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"done":true})");
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].path, "/end");
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer secret");
}

TEST_F(RedirectTest, CrossOriginRedirectDropsEveryCredentialHeader)
{
    LoopbackServer other;
    other.on("GET", "/elsewhere", ScriptedReply::json(200, "{}"));
    server.on("GET", "/start", redirectTo(other.url("/elsewhere")));
    HttpHeaders headers = kAuthorized;
    headers.append(qMakePair(QByteArray("X-Korvel-App-Key"), QByteArray("app-secret")));
    headers.append(qMakePair(QByteArray("Cookie"), QByteArray("sid=1")));
    EXPECT_EQ(wait(http.request("GET", server.url("/start"), headers)).status, 200);
    const auto received = other.received();
    ASSERT_EQ(received.size(), 1u);
    const auto& seen = received[0];
    EXPECT_EQ(seen.header("Authorization"), std::nullopt);
    EXPECT_EQ(seen.header("X-Korvel-App-Key"), std::nullopt);
    EXPECT_EQ(seen.header("Cookie"), std::nullopt);
    EXPECT_EQ(seen.header("Accept"), "application/json");
}

TEST(RedirectTargetTest, KeepsCredentialsOnlyWithinTheOriginAndNeverLeavesHttps)
{
    const struct {
        const char* from;
        const char* location;
        const char* to;  // nullptr: refused
        bool keepsKey;
    } cases[] = {
        {"https://api.example/a", "/b", "https://api.example/b", true},
        {"https://api.example/a", "https://API.example:443/b", "https://API.example:443/b", true},
        {"https://api.example/a", "https://api.example:8443/b", "https://api.example:8443/b", false},
        {"https://api.example/a", "https://cdn.example/b", "https://cdn.example/b", false},
        {"https://api.example/a", "http://api.example/b", nullptr, false},
        {"https://api.example/a", "//cdn.example/b", "https://cdn.example/b", false},
        {"http://127.0.0.1:1/a", "http://127.0.0.1:2/b", "http://127.0.0.1:2/b", false},
        {"http://127.0.0.1:1/a", "https://127.0.0.1:1/b", "https://127.0.0.1:1/b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.location);
        HttpHeaders headers = {{"x-korvel-app-key", "k"}, {"Authorization", "Bearer t"}, {"Content-Type", "a/b"}};
        if (!c.to) {
            EXPECT_THROW(NetworkHttpClient::redirectTarget(QUrl(c.from), c.location, headers), NetworkError);
            continue;
        }
        EXPECT_EQ(NetworkHttpClient::redirectTarget(QUrl(c.from), c.location, headers), QUrl(c.to));
        EXPECT_EQ(headers.size(), c.keepsKey ? 3 : 1);
        EXPECT_EQ(headers.last().first, "Content-Type");
    }
}

TEST_F(RedirectTest, OnlyReadsFollowRedirects)
{
    const struct {
        QByteArray method;
        int status;
        bool follows;
    } cases[] = {
        {"GET", 301, true},   {"GET", 303, true},    {"GET", 307, true},     {"HEAD", 302, true},  {"HEAD", 308, true},
        {"POST", 301, false}, {"POST", 302, false},  {"POST", 303, false},   {"POST", 307, false}, {"POST", 308, false},
        {"PUT", 307, false},  {"PATCH", 302, false}, {"DELETE", 303, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(c.status));
        LoopbackServer target;
        target.on(c.method.toStdString(), "/old", redirectTo(QUrl("/new"), c.status));
        for (const char* method : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE"})
            target.on(method, "/new", ScriptedReply::json(200, "{}"));
        const auto response = wait(http.request(c.method, target.url("/old"), kAuthorized,
                                                c.method == "GET" || c.method == "HEAD" ? "" : R"({"a":1})"));
        EXPECT_EQ(response.status, c.follows ? 200 : c.status);
        // The network stack may send an idempotent request twice when a connection closes under it,
        // so a followed redirect is checked by what reached the new address, not how often.
        const auto seen = target.received();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen[0].path, "/old");
        if (!c.follows)
            EXPECT_EQ(seen.size(), 1u) << "no other method is sent again, changed or not";
        else
            ASSERT_GE(seen.size(), 2u);
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].path, "/new");
            EXPECT_EQ(seen[i].method, c.method.toStdString());
            EXPECT_EQ(seen[i].header("Authorization"), "Bearer secret");
        }
    }
}

TEST_F(RedirectTest, FollowsFiveRedirectsAndFailsOnTheSixth)
{
    for (int hop = 0; hop < 6; ++hop)
        server.on("GET", "/r" + std::to_string(hop), redirectTo(QUrl(QStringLiteral("/r%1").arg(hop + 1))));
    server.on("GET", "/r6", ScriptedReply::json(200, "{}"));

    EXPECT_EQ(wait(http.request("GET", server.url("/r1"), {})).status, 200);
    EXPECT_THROW(wait(http.request("GET", server.url("/r0"), {})), NetworkError);
}

TEST_F(RedirectTest, ErrorStatusesAreAnswersWithTheirBodies)
{
    server.on("GET", "/missing", ScriptedReply::json(404, R"({"code":"nope"})"));
    const auto response = wait(http.request("GET", server.url("/missing"), {}));
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, R"({"code":"nope"})");
}

TEST_F(RedirectTest, AnswersSettingCookiesLeaveLaterRequestsWithoutThem)
{
    server.on("GET", "/login", ScriptedReply{200, {{"Set-Cookie", "session=abc; Path=/"}}, "{}"});
    server.on("GET", "/next", ScriptedReply::json(200, "{}"));
    EXPECT_EQ(wait(http.request("GET", server.url("/login"), {})).status, 200);
    EXPECT_EQ(wait(http.request("GET", server.url("/next"), {})).status, 200);
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].header("Cookie"), std::nullopt);
}

}  // namespace
}  // namespace korvel
