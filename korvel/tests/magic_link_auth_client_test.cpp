/*
 * Drives MagicLinkAuthClient over HTTP against a scripted back end, and checks the JSON and text
 * forms of the bundle it returns. A test scripts a reply on `server`, calls the client through
 * outcomeOf() and compares the outcome as text. run() drives that task to its end and turns the
 * expected failures into text too, so one table can hold good and bad answers alike. Where a call
 * has to hang, the test keeps the task itself, waits until the request has reached the server, and
 * then moves the fake clock. Server, clock and default client come from the SignInBackend base.
 */
#include "features/auth/data/magic_link_auth_client.h"

#include "auth_backend.h"

#include "kit/wait.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// endpointOf() and outcomeOf() both switch over these values, so a new one needs a case in each.
enum class Op { RequestLink, VerifyLink, Refresh, Logout, Whoami };

struct Endpoint {
    std::string method;
    std::string path;
};

// The paths are written out here and not taken from the client: if the client asked elsewhere, it
// would miss the reply scripted for this endpoint. The empty endpoint after the switch serves only
// a value outside the enum.
Endpoint endpointOf(Op op)
{
    switch (op) {
    case Op::RequestLink:
        return {"POST", "/api/auth/request-link"};
    case Op::VerifyLink:
        return {"POST", "/api/auth/verify-link"};
    case Op::Refresh:
        return {"POST", "/api/auth/refresh"};
    case Op::Logout:
        return {"POST", "/api/auth/logout"};
    case Op::Whoami:
        return {"GET", "/api/auth/whoami"};
    }
    return {};
}

// The result as text, or the failure's text form.
QCoro::Task<QString> outcomeOf(const MagicLinkAuthClient* client, Op op)
{
    switch (op) {
    case Op::RequestLink: {
        auto call = client->requestLink(QStringLiteral("a@b.c"));
        const MagicLinkRequestResult result = co_await std::move(call);
        // Both flags false means that the answer said neither, as with {"sent":"true"}, whose
        // value is a string and not a boolean.
        co_return result.sent ? QStringLiteral("sent")
                              : (result.declined ? QStringLiteral("declined") : QStringLiteral("not said"));
    }
    case Op::VerifyLink: {
        auto call = client->verifyLink(QStringLiteral("tok"));
        const MobileAuthBundle bundle = co_await std::move(call);
        co_return bundle.toString();
    }
    case Op::Refresh: {
        auto call = client->refresh(QStringLiteral("r1"));
        const MobileTokenPair pair = co_await std::move(call);
        co_return pair.toString();
    }
    case Op::Logout: {
        auto call = client->logout(QStringLiteral("r1"));
        co_await std::move(call);
        co_return QStringLiteral("done");
    }
    case Op::Whoami: {
        auto call = client->whoami(QStringLiteral("a1"));
        const bool accepted = co_await std::move(call);
        co_return accepted ? QStringLiteral("true") : QStringLiteral("false");
    }
    }
    co_return QString();
}

// Blocks until the call has ended, so it suits calls that end without help from the test; one that
// needs the clock moved uses outcomeOf() directly. An exception of any other type passes through
// and fails the test.
QString run(const MagicLinkAuthClient& client, Op op)
{
    try {
        return testing::wait(outcomeOf(&client, op));
    } catch (const MagicLinkException& e) {
        return e.toString();
    } catch (const DataFormatError&) {
        return QStringLiteral("DataFormatError");
    } catch (const Json::parse_error& e) {
        // What the parser read can be a token: its message names only the position.
        EXPECT_EQ(std::string(e.what()).find("eyJ"), std::string::npos) << e.what();
        return QStringLiteral("parse_error");
    }
}

class MagicLinkAuthClientTest : public ::testing::Test, protected testing::SignInBackend {};

// One scripted answer and the text that run() must give for it.
struct AnswerCase {
    Op op;
    int status;
    std::string contentType;
    std::string body;
    QString expected;
};

TEST_F(MagicLinkAuthClientTest, TurnsAnswersIntoResultsOrErrors)
{
    // The error quotes at most 240 characters of the body: one of 240 comes back whole, one of 241
    // as its first 240 and an ellipsis (U+2026).
    const QString quoted240(240, u'q');
    // Served both bare and wrapped in "data", which must read alike. The client id 7.9 is cut to
    // 7, not rounded to 8.
    const QString bundleJson = QStringLiteral(
        R"({"access_token":"A","refresh_token":"R","user":{"id":"u1","email":"a@b.c","whmcs_client_id":7.9}})");
    // What a status means depends on the call: 404 is "done" for logout and accepted for whoami,
    // while 401 makes whoami false and 403 is an error. "data" is unwrapped when it holds an
    // object; in {"data":[1],"sent":true} it is a list, so the outer object is read. The unquoted
    // token and the number 1e400, beyond the range of a double, must both end as parse_error.
    const AnswerCase cases[] = {
        {Op::Logout, 404, "application/json", "", "done"},
        {Op::Logout, 200, "application/json", "", "done"},
        {Op::Logout, 500, "text/plain", "boom",
         "MagicLinkException(500): HTTP 500 from https://korvel.app/api/auth/logout: boom"},
        {Op::Whoami, 404, "application/json", "", "true"},
        {Op::Whoami, 401, "application/json", "{}", "false"},
        {Op::Whoami, 200, "application/json", "", "true"},
        {Op::Whoami, 403, "application/json", R"({"error":"no"})",
         R"(MagicLinkException(403): HTTP 403 from https://korvel.app/api/auth/whoami: {"error":"no"})"},
        {Op::RequestLink, 200, "application/json", "", "not said"},
        {Op::RequestLink, 200, "application/json", R"({"sent":false})", "declined"},
        {Op::RequestLink, 200, "application/json", R"({"data":{"sent":true}})", "sent"},
        {Op::RequestLink, 200, "application/json", R"({"data":[1],"sent":true})", "sent"},
        {Op::RequestLink, 200, "application/json", R"({"sent":"true"})", "not said"},
        {Op::RequestLink, 200, "application/json", "[]",
         "MagicLinkException(-): unexpected response shape from https://korvel.app/api/auth/request-link: list"},
        {Op::RequestLink, 201, "application/json", "null",
         "MagicLinkException(-): unexpected response shape from https://korvel.app/api/auth/request-link: null"},
        {Op::RequestLink, 200, "application/json", "<html>", "parse_error"},
        {Op::RequestLink, 500, "application/json", "",
         "MagicLinkException(500): HTTP 500 from https://korvel.app/api/auth/request-link: (empty body)"},
        {Op::RequestLink, 502, "text/plain", std::string(240, 'q'),
         "MagicLinkException(502): HTTP 502 from https://korvel.app/api/auth/request-link: " + quoted240},
        {Op::RequestLink, 502, "text/plain", std::string(241, 'q'),
         "MagicLinkException(502): HTTP 502 from https://korvel.app/api/auth/request-link: " + quoted240
             + QChar(0x2026)},
        // The error text is decoded by the answer's charset, UTF-8 for bare JSON, else Latin-1.
        {Op::RequestLink, 422, "text/plain; charset=utf-8", "caf\xc3\xa9",
         QStringLiteral("MagicLinkException(422): HTTP 422 from https://korvel.app/api/auth/request-link: caf\u00e9")},
        {Op::RequestLink, 422, "application/json", "\"caf\xc3\xa9\"",
         QStringLiteral(
             "MagicLinkException(422): HTTP 422 from https://korvel.app/api/auth/request-link: \"caf\u00e9\"")},
        {Op::RequestLink, 422, "text/plain", "caf\xc3\xa9",
         QStringLiteral(
             "MagicLinkException(422): HTTP 422 from https://korvel.app/api/auth/request-link: caf\u00c3\u00a9")},
        {Op::VerifyLink, 200, "application/json", "", "DataFormatError"},
        {Op::VerifyLink, 200, "application/json", bundleJson.toStdString(),
         "MobileAuthBundle(userId=u1, email=a@b.c, whmcsClientId=7, tokens=<redacted>)"},
        {Op::VerifyLink, 200, "application/json", R"({"data":)" + bundleJson.toStdString() + "}",
         "MobileAuthBundle(userId=u1, email=a@b.c, whmcsClientId=7, tokens=<redacted>)"},
        {Op::VerifyLink, 200, "application/json", R"({"access_token":"A","refresh_token":"R","user":"u1"})",
         "DataFormatError"},
        {Op::Refresh, 200, "application/json", R"({"access_token":"A","refresh_token":"R"})",
         "MobileTokenPair(accessToken=<redacted>, refreshToken=<redacted>)"},
        {Op::Refresh, 200, "application/json", R"({"access_token":"A"})", "DataFormatError"},
        {Op::Refresh, 200, "application/json", R"({"access_token":eyJhbGciOiJIUzI1NiJ9.c2VjcmV0,"refresh_token":"R"})",
         "parse_error"},
        {Op::Refresh, 200, "application/json", R"({"access_token":"eyJhbGciOiJIUzI1NiJ9","n":1e400})", "parse_error"},
        {Op::VerifyLink, 200, "application/json",
         R"({"access_token":"A","refresh_token":"R","user":{"id":"u1","whmcs_client_id":1e300}})", "DataFormatError"},
    };
    // Many rows share a path, so each on() has to replace the reply scripted there by an earlier
    // row.
    for (const auto& c : cases) {
        const auto [method, path] = endpointOf(c.op);
        server.on(method, path, testing::ScriptedReply{c.status, {{"Content-Type", c.contentType}}, c.body});
        EXPECT_EQ(run(client, c.op), c.expected) << path << " " << c.status << " " << c.body;
    }
}

TEST_F(MagicLinkAuthClientTest, SendsJsonBodiesAndTheBearerTokenOnlyToWhoami)
{
    server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    server.on("GET", "/api/auth/whoami", testing::ScriptedReply::json(200, "{}"));
    EXPECT_EQ(run(client, Op::RequestLink), "sent");
    EXPECT_EQ(run(client, Op::Whoami), "true");

    const auto received = server.received();
    // Stops the test if the count is off, since the lines below index both entries. They stand in
    // the order of the run() calls, the first of which ended before the second began.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, R"({"email":"a@b.c"})");
    EXPECT_EQ(received[0].header("Content-Type"), "application/json");
    EXPECT_EQ(received[0].header("Accept"), "application/json");
    EXPECT_FALSE(received[0].header("Authorization"));
    EXPECT_EQ(received[1].method, "GET");
    EXPECT_EQ(received[1].header("Authorization"), "Bearer a1");
}

TEST_F(MagicLinkAuthClientTest, NoAnswerGivesAnErrorWithACauseAndNoStatus)
{
    // The last value, true, holds the reply back until server.release(), which this test does not
    // call: the back end takes the request and stays silent.
    server.on("POST", "/api/auth/refresh", testing::ScriptedReply{200, {}, "{}", true});
    auto pending = outcomeOf(&client, Op::Refresh);
    // The request must be out before the clock jumps, so that the attempt's time-out is already
    // running; an advance made too early could find no timer to fire.
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(MagicLinkAuthClient::kAttemptTimeout);
    try {
        testing::wait(std::move(pending));
        FAIL() << "the call should time out";
    } catch (const MagicLinkException& e) {
        EXPECT_EQ(e.message(), "timeout contacting https://korvel.app/api/auth/refresh");
        EXPECT_FALSE(e.statusCode());
        EXPECT_TRUE(e.cause());
        // Only the beginning is compared, which leaves the wording of the cause open.
        EXPECT_TRUE(e.toString().startsWith(
            "MagicLinkException(-): timeout contacting https://korvel.app/api/auth/refresh (cause: "));
    }

    // The other way to get no answer: the connection fails, so no clock has to move and run() will
    // do. The resolver is given the dropping server's address, yet the message must name the
    // korvel.app one.
    testing::DroppingServer dropping;
    ApiHostResolver deadEnd{{dropping.url(QStringLiteral("/api"))}, hosts};
    const MagicLinkAuthClient unreachable{deadEnd, std::make_unique<NetworkHttpClient>(), clock};
    const QString text = run(unreachable, Op::Whoami);
    EXPECT_TRUE(
        text.startsWith("MagicLinkException(-): network error contacting https://korvel.app/api/auth/whoami (cause: "))
        << text.toStdString();
}

// The sign-in client goes while a call waits on a back end that does not answer: the call ends
// then, with the client's own transport, and neither the answer coming late nor the time-outs
// passing afterwards resume into either.
TEST_F(MagicLinkAuthClientTest, ACallWaitingWhenTheClientGoesEndsWithIt)
{
    server.on("POST", "/api/auth/logout", testing::ScriptedReply{200, {}, "{}", true});
    // A client of the test's own, because it has to be destroyed in mid-call. It is handed its
    // transport in a unique_ptr, so both go with reset().
    auto client = std::make_unique<MagicLinkAuthClient>(resolver, std::make_unique<NetworkHttpClient>(), clock);
    auto pending = outcomeOf(client.get(), Op::Logout);
    ASSERT_TRUE(server.waitForRequests(1));
    // From here on the pointer held by outcomeOf() dangles. That is allowed only because its
    // Logout case does not use the client again after the await.
    client.reset();
    QCoreApplication::processEvents();
    // Ready means that the task was finished and not left suspended for good. Whether it holds a
    // result or an exception is left open.
    EXPECT_TRUE(pending.isReady());
    EXPECT_EQ(clock.pendingTimers(), 0);

    // Now both late events happen: the held answer goes out and the clock passes the limit of the
    // whole call. A callback still registered would run into the destroyed client here, and a
    // retry would show up as a pending timer.
    server.release();
    clock.advance(MagicLinkAuthClient::kCallTimeout);
    QCoreApplication::processEvents();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// The input, what toJson() writes for it, and what toString() shows.
struct BundleCase {
    const char* json;
    const char* written;
    const char* text;
};

TEST(MobileAuthBundleTest, ReadsWritesAndNeverShowsTokens)
{
    // Reading and writing back is no plain copy. Keys come out in a fixed order (the first row
    // gives them reversed), 7.9 becomes 7, and a client id that is null or absent is left out,
    // though the text shows null for both.
    const BundleCase cases[] = {
        {R"({"user":{"whmcs_client_id":7.9,"email":"e@x","id":"u"},"refresh_token":"R","access_token":"A"})",
         R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x","whmcs_client_id":7}})",
         "MobileAuthBundle(userId=u, email=e@x, whmcsClientId=7, tokens=<redacted>)"},
        {R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x","whmcs_client_id":null}})",
         R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x"}})",
         "MobileAuthBundle(userId=u, email=e@x, whmcsClientId=null, tokens=<redacted>)"},
        {R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x"}})",
         R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x"}})",
         "MobileAuthBundle(userId=u, email=e@x, whmcsClientId=null, tokens=<redacted>)"},
    };
    for (const auto& c : cases) {
        const MobileAuthBundle bundle = MobileAuthBundle::fromJson(Json::parse(c.json));
        EXPECT_EQ(bundle.toJson().dump(), c.written);
        EXPECT_EQ(bundle.toString(), c.text);
        EXPECT_EQ(bundle.tokens().toString(), "MobileTokenPair(accessToken=<redacted>, refreshToken=<redacted>)");
    }
    // Types are not converted: a client id given as the string "7" and an access token given as a
    // number are refused, as is a bundle without a user.
    const char* invalid[] = {
        R"({"access_token":"A","refresh_token":"R"})",
        R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e@x","whmcs_client_id":"7"}})",
        R"({"access_token":1,"refresh_token":"R","user":{"id":"u","email":"e@x"}})",
    };
    // These texts are all well-formed JSON, so the exception has to come from fromJson() and not
    // from the parser.
    for (const char* json : invalid)
        EXPECT_THROW(MobileAuthBundle::fromJson(Json::parse(json)), DataFormatError) << json;
}

}  // namespace
}  // namespace korvel
