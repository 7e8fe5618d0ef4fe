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

TEST_F(RedirectTest, CrossOriginRedirectDropsAuthorizationOnly)
{
    LoopbackServer other;
    other.on("GET", "/elsewhere", ScriptedReply::json(200, "{}"));
    server.on("GET", "/start", redirectTo(other.url("/elsewhere")));
    EXPECT_EQ(wait(http.request("GET", server.url("/start"), kAuthorized)).status, 200);
    ASSERT_EQ(other.received().size(), 1u);
    EXPECT_EQ(other.received()[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(other.received()[0].header("Accept"), "application/json");
}

TEST_F(RedirectTest, SeeOtherTurnsAPostIntoAGetWithoutBody)
{
    server.on("POST", "/form", redirectTo(QUrl("/result"), 303));
    server.on("GET", "/result", ScriptedReply::json(200, "{}"));
    const HttpHeaders headers = {{"Content-Type", "application/json"}};
    EXPECT_EQ(wait(http.request("POST", server.url("/form"), headers, R"({"a":1})")).status, 200);
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_EQ(seen[1].body, "");
    EXPECT_EQ(seen[1].header("Content-Type"), std::nullopt);
}

TEST_F(RedirectTest, TemporaryRedirectRepeatsMethodAndBody)
{
    server.on("POST", "/old", redirectTo(QUrl("/new"), 307));
    server.on("POST", "/new", ScriptedReply::json(201, "{}"));
    EXPECT_EQ(wait(http.request("POST", server.url("/old"), kAuthorized, R"({"a":1})")).status, 201);
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].body, R"({"a":1})");
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer secret");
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
