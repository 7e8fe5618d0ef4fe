/*
 * Checks how a sublink body is split into link lines and how MobileVpnClient turns HTTP replies
 * into values or exceptions. The first two tests work on values alone; the others share a fixture
 * with a loopback server and a fake clock. Such a test scripts the reply for a route, then starts
 * a client call and waits for its result. Failures are told apart by type: KorvelApiException for
 * error statuses and malformed bodies, DataFormatError for JSON whose members don't fit,
 * MobileVpnException for network errors and timeouts.
 */
#include "features/vpn/data/mobile_vpn_client.h"

#include "errors.h"
#include "network_http_client.h"
#include "util/timeout.h"

#include "auth_backend.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

std::string base64Of(const QByteArray& text)
{
    return text.toBase64().toStdString();
}

// Sets the body alone and leaves the other members at their defaults, so the table below depends
// on nothing but the text given to uriLines().
MobileSublink sublinkWithBody(const QString& body)
{
    MobileSublink sublink;
    sublink.sublinkBody = body;
    return sublink;
}

TEST(MobileSublinkTest, BodiesDecodeIntoLinkLines)
{
    const QString vless = QStringLiteral("vless://id@a.example:443#A");
    const QString ss = QStringLiteral("ss://YWVzLTI1Ni1nY206cHc@b.example:8388#B");
    // 9 printable characters and one outside printable ASCII: exactly 90 per cent is not textual.
    const QByteArray ninetyPercent = QStringLiteral("abcdefghi\u00e9").toUtf8();
    // This decodes to valid UTF-8 with just one ASCII character, the newline. The case therefore
    // turns on the share of printable ASCII, not on a decoding failure.
    const QByteArray cyrillic =
        QStringLiteral("\u0421\u0435\u0440\u0432\u0435\u0440\n\u041c\u043e\u0441\u043a\u0432\u0430").toUtf8();
    // Bodies may be plain or base64, and a body whose decoded text is not used comes back
    // unchanged as one line. In the URL-safe case the text is 69 bytes, so it splits evenly into
    // groups of three. The last group ends in '?' (0x3F), whose low six bits are 63, which that
    // alphabet writes as '_' where standard base64 has '/'. The inserted line break and spaces
    // must be ignored while decoding.
    const struct {
        const char* name;
        QString body;
        QStringList lines;
    } cases[] = {
        {"plain lines", vless + "\n" + ss + "\n", {vless, ss}},
        {"base64 with CR LF", QString::fromLatin1((vless + "\r\n" + ss + "\r\n").toUtf8().toBase64()), {vless, ss}},
        {"mixed line ends, blanks and padding spaces",
         QStringLiteral("  ") + vless + "\r\n\r\n\n \t\n" + ss + "  \n",
         {vless, ss}},
        {"base64 of mixed line ends", QString::fromLatin1((vless + "\n\r\n" + ss).toUtf8().toBase64()), {vless, ss}},
        {"URL-safe base64 without padding, wrapped",
         QString::fromLatin1((vless + "\n" + ss + "?")
                                 .toUtf8()
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
             .insert(10, QLatin1String("\n  ")),
         {vless, ss + "?"}},
        {"junk lines stay lines for the parser to reject",
         QString::fromLatin1((QByteArray("# comment\n") + vless.toUtf8() + "\nnot a link\n").toBase64()),
         {QStringLiteral("# comment"), vless, QStringLiteral("not a link")}},
        {"decoded text mostly outside ASCII is not used",
         QString::fromLatin1(cyrillic.toBase64()),
         {QString::fromLatin1(cyrillic.toBase64())}},
        {"exactly ninety per cent printable is not used",
         QString::fromLatin1(ninetyPercent.toBase64()),
         {QString::fromLatin1(ninetyPercent.toBase64())}},
        {"empty body", QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sublinkWithBody(c.body).uriLines(), c.lines) << c.name;
}

TEST(MobileSublinkTest, ReaderRequiresItsMembersAndWriterRoundTrips)
{
    // The fractional id is truncated, not rounded: 7.9 gives 7. The hostname is left out on
    // purpose, since it is optional.
    const Json good = Json::parse(R"({"service_id":7.9,"source_url":"https://s.example/sub","sublink_body":"x",
                                      "fetched_at":"2026-03-01T10:00:00+02:00"})");
    const MobileSublink sublink = MobileSublink::fromJson(good);
    EXPECT_EQ(sublink.serviceId, 7);
    EXPECT_EQ(sublink.serverHostname, std::nullopt);
    EXPECT_EQ(sublink.fetchedAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC)) << "the offset is read";
    const MobileSublink again = MobileSublink::fromJson(sublink.toJson());
    EXPECT_EQ(again.fetchedAt, sublink.fetchedAt);
    // The writer puts times in UTC with milliseconds, so 10:00 at +02:00 comes out as
    // 08:00:00.000Z.
    EXPECT_EQ(sublink.toJson()["fetched_at"], "2026-03-01T08:00:00.000Z");

    // Each document breaks one rule: id missing, id given as a string, body missing, time
    // unreadable, hostname not a string. The last shows that an optional member may be absent but
    // must still have the right type.
    for (
        const char* bad :
        {R"({"source_url":"u","sublink_body":"x","fetched_at":"2026-03-01T10:00:00Z"})",
         R"({"service_id":"7","source_url":"u","sublink_body":"x","fetched_at":"2026-03-01T10:00:00Z"})",
         R"({"service_id":7,"source_url":"u","fetched_at":"2026-03-01T10:00:00Z"})",
         R"({"service_id":7,"source_url":"u","sublink_body":"x","fetched_at":"soon"})",
         R"({"service_id":7,"source_url":"u","sublink_body":"x","server_hostname":5,"fetched_at":"2026-03-01T10:00:00Z"})"}) {
        EXPECT_THROW(static_cast<void>(MobileSublink::fromJson(Json::parse(bad))), DataFormatError) << bad;
    }
}

class MobileVpnClientTest : public ::testing::Test {
protected:
    // Declaration order matters: the initializer of client uses server and clock, so both must be
    // constructed before it.
    testing::LoopbackServer server;
    testing::FakeClock clock;
    MobileVpnClient client{server.url(), std::make_shared<NetworkHttpClient>(), clock};

    // Builds the absolute address, query included, because the client quotes it in its error
    // messages.
    [[nodiscard]] QString url(const char* pathAndQuery) const
    {
        return server.url(QString::fromLatin1(pathAndQuery)).toString();
    }
};

TEST_F(MobileVpnClientTest, SendsTheTokenAndReadsTheSublinkWithoutUnwrapping)
{
    // The members sit at the top level of the reply, with no "data" object around them. The base64
    // text can be spliced into the JSON unescaped because its alphabet has no quotes or
    // backslashes.
    server.on("GET", "/api/me/vpn/sub",
              ScriptedReply::json(200,
                                  R"({"service_id":3,"source_url":"u","sublink_body":")" + base64Of("vless://id@h:1")
                                      + R"(","fetched_at":"2026-03-01T10:00:00Z"})"));
    const MobileSublink sublink = testing::wait(client.fetchSublink(QStringLiteral("tok"), 3));
    EXPECT_EQ(sublink.uriLines(), QStringList{QStringLiteral("vless://id@h:1")});
    const auto request = server.received().at(0);
    EXPECT_EQ(request.query, "service_id=3");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok");
    EXPECT_EQ(request.header("Accept"), "application/json");
}

TEST_F(MobileVpnClientTest, ErrorAnswersBecomeApiErrors)
{
    // Longer than the 200 characters of body text that an error detail quotes; the 503 case
    // expects 200 of them followed by an ellipsis.
    const std::string longBody(250, 'x');
    const QString sub = url("/api/me/vpn/sub?service_id=1");
    // A body that is a well-formed problem replaces the HTTP values, so the 404 answer is reported
    // as 410. One badly typed member discards the whole problem, and title, code and status then
    // come from the HTTP status. 4294967697 is 2^32 + 401 and would pass for 401 if cut to 32
    // bits; the expected code "unauthorized" instead of "x" shows it is rejected. The deeply
    // nested array must fail as a malformed body, not as a list like [1,2].
    const struct {
        int status;
        std::string body;
        QString title;
        QString code;
        int problemStatus;
        QString detail;
    } cases[] = {
        {418, R"({"error":"short and stout"})", "Error", "http_418", 418, "HTTP 418 from " + sub + ": short and stout"},
        {404, R"({"code":"sub_gone","status":410,"title":"Gone","detail":"moved"})", "Gone", "sub_gone", 410, "moved"},
        {401, R"({"code":"expired","status":"401"})", "Unauthorized", "unauthorized", 401,
         "HTTP 401 from " + sub + R"(: {"code":"expired","status":"401"})"},
        {429, "slow down", "Too Many Requests", "rate_limited", 429, "HTTP 429 from " + sub + ": slow down"},
        {503, longBody, "Service Unavailable", "unavailable", 503,
         "HTTP 503 from " + sub + ": " + QString(200, QLatin1Char('x')) + QChar(0x2026)},
        {200, "[1,2]", "Malformed response", "malformed_response", 200,
         "unexpected response shape from " + sub + ": list"},
        {200, "{oops", "Malformed response", "malformed_response", 200, "malformed response body from " + sub},
        {200, R"({"n":1e400})", "Malformed response", "malformed_response", 200, "malformed response body from " + sub},
        {200, std::string(100000, '[') + std::string(100000, ']'), "Malformed response", "malformed_response", 200,
         "malformed response body from " + sub},
        {401, R"({"code":"x","status":4294967697})", "Unauthorized", "unauthorized", 401,
         "HTTP 401 from " + sub + R"(: {"code":"x","status":4294967697})"},
        {500, R"({"code":"x","status":400,"title":5})", "Internal Server Error", "internal", 500,
         "HTTP 500 from " + sub + R"(: {"code":"x","status":400,"title":5})"},
    };
    for (const auto& c : cases) {
        // Registers the same route on every pass, so the newest reply has to replace the previous
        // one.
        server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(c.status, c.body));
        try {
            testing::wait(client.fetchSublink(QStringLiteral("t"), 1));
            // Reached only if the call returned normally. ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << c.status;
        } catch (const KorvelApiException& e) {
            SCOPED_TRACE(c.body.substr(0, 60));
            EXPECT_EQ(e.problem().title, c.title) << c.body;
            EXPECT_EQ(e.problem().code, c.code) << c.body;
            EXPECT_EQ(e.problem().status, c.problemStatus) << c.body;
            EXPECT_EQ(e.problem().detail, c.detail) << c.body;
        }
    }
}

TEST_F(MobileVpnClientTest, AnEmptySuccessBodyFailsTheSublinkReader)
{
    // Unlike the unparsable bodies above, an empty one is not reported as a malformed response;
    // the error comes from the reader, which misses its required members.
    server.on("GET", "/api/me/vpn/sub", ScriptedReply{200, {}, ""});
    EXPECT_THROW(testing::wait(client.fetchSublink(QStringLiteral("t"), 1)), DataFormatError);
}

TEST_F(MobileVpnClientTest, TransportFailuresBecomeDataLayerErrors)
{
    testing::DroppingServer dropping;
    MobileVpnClient unreachable{dropping.url(), std::make_shared<NetworkHttpClient>(), clock};
    try {
        testing::wait(unreachable.listServices(QStringLiteral("t")));
        FAIL();
    } catch (const MobileVpnException& e) {
        EXPECT_EQ(e.message(), "network error contacting " + dropping.url(QStringLiteral("/api/me/vpn")).toString());
        // The lower-level error stays attached, so callers can still inspect what went wrong
        // underneath.
        EXPECT_TRUE(e.cause());
        EXPECT_TRUE(e.toString().startsWith(QStringLiteral("MobileVpnException(-): network error")));
    }

    // Holding back the reply keeps the call pending until the fake clock decides its outcome.
    ScriptedReply held = ScriptedReply::json(200, "{}");
    held.holdHead = true;
    server.on("GET", "/api/me/vpn", held);
    auto running = client.listServices(QStringLiteral("t"));
    // Time may move only once the request is in flight. The first half used another server, so
    // this is the first request the fixture's server sees.
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(MobileVpnClient::kTimeout);
    try {
        testing::wait(std::move(running));
        FAIL();
    } catch (const MobileVpnException& e) {
        EXPECT_EQ(e.message(), "timeout contacting " + url("/api/me/vpn"));
        // An exception_ptr does not reveal its type, so it is rethrown to check that the cause is
        // a TimeoutError.
        EXPECT_THROW(std::rethrow_exception(e.cause()), TimeoutError);
    }
    // Let go only after the timeout has been seen, so the held reply cannot complete the call
    // first.
    server.release();
}

TEST_F(MobileVpnClientTest, TheSummaryYieldsAtMostOneService)
{
    // A service appears only when "data" is an object whose "active" is the boolean true; the
    // string "true" does not count. The name is the trimmed plan_label, then the trimmed plan,
    // then "VPN". With a label of two spaces and a plan of " Pro ", the label trims to nothing and
    // the result is "Pro".
    const struct {
        const char* body;
        std::optional<QString> name;  // none: no service
    } cases[] = {
        {R"({"data":{"active":"true","plan":"Pro"}})", std::nullopt},
        {R"({"data":{"plan":"Pro"}})", std::nullopt},
        {R"({"data":[{"active":true}]})", std::nullopt},
        {R"({"active":true,"plan":"Pro"})", std::nullopt},
        {R"({"data":{"active":true,"plan_label":"  ","plan":" Pro "}})", QStringLiteral("Pro")},
        {R"({"data":{"active":true,"plan_label":" Family ","plan":"Pro"}})", QStringLiteral("Family")},
        {R"({"data":{"active":true,"plan_label":null,"plan":""}})", QStringLiteral("VPN")},
    };
    for (const auto& c : cases) {
        server.on("GET", "/api/me/vpn", ScriptedReply::json(200, c.body));
        const auto services = testing::wait(client.listServices(QStringLiteral("t")));
        if (!c.name) {
            EXPECT_TRUE(services.empty()) << c.body;
            continue;
        }
        ASSERT_EQ(services.size(), 1u) << c.body;
        EXPECT_EQ(services[0], (MobileService{0, *c.name, QStringLiteral("Active"), std::nullopt, false})) << c.body;
    }

    // Unsuitable date members in an active summary raise an error, whereas the unsuitable shapes
    // above just give an empty list.
    server.on("GET", "/api/me/vpn",
              ScriptedReply::json(
                  200, R"({"data":{"active":true,"current_period_end":"2026-04-01","started_at":1700000000}})"));
    EXPECT_THROW(testing::wait(client.listServices(QStringLiteral("t"))), DataFormatError);
}

TEST_F(MobileVpnClientTest, ForwardedCallsUseTheApiPathAndItsErrors)
{
    // Same route as listServices, but this call reads "subscriptions" from the top level instead
    // of looking inside "data".
    server.on("GET", "/api/me/vpn", ScriptedReply::json(200, R"({"subscriptions":[{"subId":"s1","enabled":true}]})"));
    const auto subscriptions = testing::wait(client.listVpnSubscriptions(QStringLiteral("t")));
    ASSERT_EQ(subscriptions.size(), 1u);
    EXPECT_EQ(subscriptions[0].subId, "s1");

    // The integer status and string code make this a well-formed problem, and it reaches the
    // caller as the same exception type that fetchSublink throws.
    server.on("GET", "/api/me/vpn/config", ScriptedReply::json(401, R"({"code":"unauthorized","status":401})"));
    try {
        testing::wait(client.getVpnConfig(QStringLiteral("t"), QStringLiteral("s1")));
        FAIL();
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().status, 401);
    }
}

}  // namespace
}  // namespace korvel
