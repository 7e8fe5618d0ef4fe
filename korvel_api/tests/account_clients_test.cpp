/*
 * Runs the auth, profile, devices, push, tickets and affiliate clients against a local server with
 * scripted answers, and checks both the parsed results and the requests that were sent. A test
 * scripts its routes first, runs the calls one after another through wait, and then compares the
 * recorded requests by index, so the order of the calls is part of the expectation. Failures are
 * taken with failureOf, which names the exception type that must come out. The server, the HTTP
 * stack, the clock and the base URL come from the shared fixture.
 */
#include "affiliate_client.h"
#include "auth_client.h"
#include "devices_client.h"
#include "profile_client.h"
#include "push_client.h"
#include "tickets_client.h"

#include "service_client_fixture.h"

namespace korvel {
namespace {

using testing::failureOf;
using testing::ScriptedReply;
using testing::wait;

const QString kToken = QStringLiteral("tok");
// Must stay "Bearer " followed by kToken, because expectRequest compares the whole header with it
// by default.
const std::string kBearer = "Bearer tok";

class AccountClientsTest : public testing::ServiceClientTest {
protected:
    // Bodies are compared as text, so the order of JSON members counts as much as their values.
    // Leaving out the last argument demands the bearer header, while std::nullopt demands that the
    // request has no Authorization header. Content-Type differs from call to call, so tests check
    // it separately.
    void expectRequest(const testing::ReceivedRequest& seen, const char* method, const char* path,
                       const std::string& body, const std::optional<std::string>& authorization = kBearer)
    {
        EXPECT_EQ(seen.method, method);
        EXPECT_EQ(seen.path, path);
        EXPECT_EQ(seen.body, body);
        EXPECT_EQ(seen.header("Authorization"), authorization);
        EXPECT_EQ(seen.header("Accept"), "application/json");
    }
};

TEST_F(AccountClientsTest, AuthRequests)
{
    AuthClient client(baseUrl(), http, clock);
    server.on(
        "GET", "/api/auth/me",
        ScriptedReply::json(200, R"({"id":"u","email":"e","provider":"google","created_at":"2025-01-01T00:00:00Z"})"));
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"access_token":"A","refresh_token":"R"})"));
    // Logout has no result to read, so an empty 204 counts as success; the same answer to me() is
    // a failure in the next test.
    server.on("POST", "/api/auth/logout", ScriptedReply{204, {}, {}});
    server.on("GET", "/api/auth/sessions", ScriptedReply::json(200, R"({"sessions":[]})"));

    EXPECT_EQ(wait(client.me(kToken)).provider, "google");
    EXPECT_EQ(wait(client.refresh("dev", "ref", "ses")).accessToken, "A");
    wait(client.logout(kToken));
    EXPECT_TRUE(wait(client.listSessions(kToken)).sessions.empty());

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    expectRequest(seen[0], "GET", "/api/auth/me", "");
    // The call takes device, refresh token and session, but the body lists the session first. It
    // goes out without an access token, hence std::nullopt.
    expectRequest(seen[1], "POST", "/api/auth/refresh",
                  R"({"session_id":"ses","refresh_token":"ref","device_id":"dev"})", std::nullopt);
    // The body is an empty JSON object rather than no body at all, unlike the affiliate activation
    // further down.
    expectRequest(seen[2], "POST", "/api/auth/logout", "{}");
    expectRequest(seen[3], "GET", "/api/auth/sessions", "");
    // The GET from AuthClient carries a Content-Type although it has no body; getProfile and the
    // device list leave it out.
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
}

TEST_F(AccountClientsTest, AuthMeOnEmptyAnswerFailsInTheReader)
{
    AuthClient client(baseUrl(), http, clock);
    server.on("GET", "/api/auth/me", ScriptedReply{204, {}, {}});
    // The empty answer gets as far as reading the model, so the error is a DataFormatError. The
    // profile and device clients reject an empty 2xx earlier, with KorvelTransportException.
    EXPECT_TRUE(failureOf<DataFormatError>(client.me(kToken)));
}

TEST_F(AccountClientsTest, ProfileRequests)
{
    ProfileClient client(baseUrl(), http, clock);
    server.on("GET", "/api/me/profile", ScriptedReply::json(200, R"({"email":"a@b.c","city":"Oslo"})"));
    server.on("PATCH", "/api/me/profile", ScriptedReply::json(200, R"({"email":"a@b.c","city":"Bergen"})"));

    EXPECT_EQ(wait(client.getProfile(kToken)).city, "Oslo");
    EXPECT_EQ(wait(client.updateProfile(kToken, {{"city", "Bergen"}, {"address1", "Main 1"}})).city, "Bergen");

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 2u);
    expectRequest(seen[0], "GET", "/api/me/profile", "");
    EXPECT_EQ(seen[0].header("Content-Type"), std::nullopt);
    // Members keep the order in which the caller gave them: city comes before address1, which
    // sorting would reverse.
    expectRequest(seen[1], "PATCH", "/api/me/profile", R"({"city":"Bergen","address1":"Main 1"})");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");

    // Scripting the same route again replaces the earlier 200, so the next PATCH gets an empty
    // answer.
    server.on("PATCH", "/api/me/profile", ScriptedReply{204, {}, {}});
    const auto empty = failureOf<KorvelTransportException>(client.updateProfile(kToken, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message().toStdString(), "empty 2xx body from " + urlOf("/api/me/profile"));
}

TEST_F(AccountClientsTest, DevicesRequests)
{
    DevicesClient client(baseUrl(), http, clock);
    server.on("GET", "/api/me/devices", ScriptedReply::json(200, R"({"data":[{"sid":"a"}],"meta":{"count":1}})"));
    server.on("POST", "/api/me/devices", ScriptedReply::json(201, R"({"data":{"id":17}})"));
    // Routes are scripted with the decoded path, while received() keeps the path as sent. The id
    // "a/b c" therefore appears raw here and as a%2Fb%20c in the expectation; encoding the slash
    // keeps the id in one path segment.
    server.on("DELETE", "/api/me/devices/a/b c", ScriptedReply::json(200, R"({"ok":true})"));
    server.on("POST", "/api/me/devices/revoke-others", ScriptedReply::json(200, R"({"data":{"revoked":3}})"));

    EXPECT_EQ(wait(client.list(kToken)).sessions.size(), 1u);
    // The numeric id 17 comes back as text. The two empty arguments, app version and name, are
    // left out of the body instead of being sent as empty strings.
    EXPECT_EQ(wait(client.registerDevice(kToken, "", "hw", "", "macos")), "17");
    EXPECT_TRUE(wait(client.revoke(kToken, "a/b c")));
    EXPECT_EQ(wait(client.revokeOthers(kToken, " hw ")), 3);

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    expectRequest(seen[0], "GET", "/api/me/devices", "");
    EXPECT_EQ(seen[0].header("Content-Type"), std::nullopt);
    expectRequest(seen[1], "POST", "/api/me/devices", R"({"hardware_id":"hw","platform":"macos"})");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
    expectRequest(seen[2], "DELETE", "/api/me/devices/a%2Fb%20c", "");
    // The blanks around the hardware id are sent unchanged. Blanks matter only when nothing else
    // is there, which the next test covers.
    expectRequest(seen[3], "POST", "/api/me/devices/revoke-others", R"({"hardware_id":" hw "})");
}

TEST_F(AccountClientsTest, DevicesEdgeAnswers)
{
    DevicesClient client(baseUrl(), http, clock);
    server.on("POST", "/api/me/devices", ScriptedReply::json(200, R"({"ok":true})"));
    // An answer without data.id is still a success, just one with no id to return.
    EXPECT_EQ(wait(client.registerDevice(kToken, "1.0", "hw", "Desk", "macos")), std::nullopt);
    EXPECT_EQ(server.received().at(0).body,
              R"({"hardware_id":"hw","platform":"macos","name":"Desk","app_version":"1.0"})");

    server.on("POST", "/api/me/devices/revoke-others", ScriptedReply::json(200, "{}"));
    EXPECT_EQ(wait(client.revokeOthers(kToken, "hw")), 0);
    // The count is also read from revoked_count. A missing count gives 0, but a count written as
    // text is an error and does not fall back to 0.
    server.on("POST", "/api/me/devices/revoke-others", ScriptedReply::json(200, R"({"revoked_count":"2"})"));
    EXPECT_TRUE(failureOf<DataFormatError>(client.revokeOthers(kToken, "hw")));

    // An all-blank id must fail before anything is sent, so the number of recorded requests may
    // not change.
    const std::size_t before = server.received().size();
    EXPECT_TRUE(failureOf<std::invalid_argument>(client.revokeOthers(kToken, "   ")));
    EXPECT_EQ(server.received().size(), before);

    // The message names the URL as sent, its encoding kept.
    server.on("DELETE", "/api/me/devices/s 1", ScriptedReply{204, {}, {}});
    const auto empty = failureOf<KorvelTransportException>(client.revoke(kToken, "s 1"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message().toStdString(), "empty 2xx body from " + urlOf("/api/me/devices/s%201"));
}

TEST_F(AccountClientsTest, PushRequests)
{
    PushClient client(baseUrl(), http, clock);
    server.on("POST", "/api/push/devices",
              ScriptedReply::json(200, R"({"id":"p","platform":"web","device_id":"d","token_preview":"ab",
                  "created_at":"2025-01-01T00:00:00Z","last_seen_at":"2025-01-01T00:00:00Z"})"));
    server.on("GET", "/api/push/preferences",
              ScriptedReply::json(200, R"({"preferences":[{"category":"product","enabled":true}]})"));
    server.on("PUT", "/api/push/preferences", ScriptedReply::json(200, "{}"));

    // The null locale is left out of the body; the second registration gives "nb" and gains a
    // locale member at the end.
    EXPECT_EQ(wait(client.registerDevice(kToken, "d", QString(), PushPlatform::web, "push-token")).id, "p");
    wait(client.registerDevice(kToken, "d", QStringLiteral("nb"), PushPlatform::ios, "push-token"));
    EXPECT_EQ(wait(client.getPreferences(kToken)).preferences.size(), 1u);
    // The third value of the entry, true, has no place in the request, which holds just category
    // and enabled. The answer {} reads as an empty list and not as an error.
    EXPECT_TRUE(wait(client.updatePreferences(kToken, {{PushNotificationCategory::vpnStatus, false, true}}))
                    .preferences.empty());

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    expectRequest(seen[0], "POST", "/api/push/devices", R"({"platform":"web","token":"push-token","device_id":"d"})");
    expectRequest(seen[1], "POST", "/api/push/devices",
                  R"({"platform":"ios","token":"push-token","device_id":"d","locale":"nb"})");
    expectRequest(seen[2], "GET", "/api/push/preferences", "");
    expectRequest(seen[3], "PUT", "/api/push/preferences",
                  R"({"preferences":[{"category":"vpn_status","enabled":false}]})");
}

TEST_F(AccountClientsTest, TicketsRequests)
{
    TicketsClient client(baseUrl(), http, clock);
    server.on("GET", "/api/me/tickets", ScriptedReply::json(200, R"({"data":[{"id":1}],"meta":{"total":1}})"));
    server.on("GET", "/api/me/tickets/42", ScriptedReply::json(200, R"({"data":{"id":42,"body":"Hi"}})"));
    server.on("POST", "/api/me/tickets", ScriptedReply::json(201, R"({"data":{"id":"43","subject":"S"}})"));

    EXPECT_EQ(wait(client.list(kToken)).tickets.size(), 1u);
    // The scripted ticket has no message list, just a body, and that body becomes the first
    // message.
    EXPECT_EQ(wait(client.detail(kToken, 42)).messages.at(0).body, "Hi");
    // The id "43" arrives as text and is read as a number. The subject is trimmed to "S" while the
    // body keeps its blanks; in the call after this, a subject of blanks alone is dropped from the
    // request.
    EXPECT_EQ(wait(client.create(kToken, " body ", "  S  ")).id, 43);
    wait(client.create(kToken, "only body", "   "));

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 4u);
    expectRequest(seen[0], "GET", "/api/me/tickets", "");
    // The list request ends in a bare question mark: a query is present but empty, which query
    // alone could not tell from no query.
    EXPECT_TRUE(seen[0].hasQuery);
    EXPECT_EQ(seen[0].query, "");
    expectRequest(seen[1], "GET", "/api/me/tickets/42", "");
    expectRequest(seen[2], "POST", "/api/me/tickets", R"({"subject":"S","body":" body "})");
    expectRequest(seen[3], "POST", "/api/me/tickets", R"({"body":"only body"})");

    server.on("GET", "/api/me/tickets/7", ScriptedReply::json(200, "{}"));
    // Even {} yields a ticket, with id 0 and one message, so callers can't take a message as proof
    // that the server sent one.
    const auto bare = wait(client.detail(kToken, 7));
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.messages.size(), 1u);
}

TEST_F(AccountClientsTest, AffiliateRequests)
{
    AffiliateClient client(baseUrl(), http, clock);
    server.on("GET", "/api/me/affiliate",
              ScriptedReply::json(200, R"({"data":{"enrolled":true,"balance_cents":1250}})"));
    // The activation answer has no body at all, which must read as "not enrolled" instead of
    // failing.
    server.on("POST", "/api/me/affiliate/activate", ScriptedReply{200, {}, {}});
    server.on("POST", "/api/me/affiliate/withdraw", ScriptedReply::json(200, R"({"requested":true})"));

    const Affiliate affiliate = wait(client.getAffiliate(kToken));
    EXPECT_TRUE(affiliate.enrolled);
    // balance_cents 1250 is turned into 12.5 units. withdraw takes the same unit and sends 12.5,
    // not cents.
    EXPECT_DOUBLE_EQ(affiliate.balance, 12.5);
    EXPECT_FALSE(wait(client.activate(kToken)).enrolled);
    EXPECT_EQ(wait(client.withdraw(kToken, 12.5)).requested, true);
    // Called without wait and without a token: the history is answered locally, which is why just
    // three requests are recorded below.
    EXPECT_FALSE(client.getHistory().available);

    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    expectRequest(seen[0], "GET", "/api/me/affiliate", "");
    expectRequest(seen[1], "POST", "/api/me/affiliate/activate", "");
    EXPECT_EQ(seen[1].header("Content-Type"), "application/json");
    expectRequest(seen[2], "POST", "/api/me/affiliate/withdraw", R"({"amount":12.5})");
}

}  // namespace
}  // namespace korvel
