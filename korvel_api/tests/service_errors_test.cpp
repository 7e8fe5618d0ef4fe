#include "service_request.h"

#include "network_http_client.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;
using testing::ScriptedReply;
using testing::wait;

struct Row {
    const char* name;
    const ServiceProfile& profile;
};

const Row kAuth{"auth", ServiceProfile::auth};
const Row kProfile{"profile", ServiceProfile::profile};
const Row kDevices{"devices", ServiceProfile::devices};
const Row kPush{"push", ServiceProfile::push};
const Row kTickets{"tickets", ServiceProfile::tickets};
const Row kAffiliate{"affiliate", ServiceProfile::affiliate};
const Row kEsim{"esim", ServiceProfile::esim};
const Row kVpn{"vpn", ServiceProfile::vpn};
const Row kVault{"vault", ServiceProfile::vault};
const Row kMail{"mail", ServiceProfile::mail};
const Row kDrive{"drive", ServiceProfile::drive};
const Row kAgents{"agents", ServiceProfile::agents};

const std::vector<Row> kProblemRows = {kAuth, kProfile, kDevices, kPush, kAffiliate, kEsim, kVpn};
const std::vector<Row> kEnvelopeRows = {kVault, kMail, kDrive, kAgents};

enum class Outcome { Object, Api, Transport, ParseError, DataFormat };

// What one exchange must end in. Transport messages are given without the URL, which the test
// appends (": <type>" suffixes go in `suffix`).
struct Expect {
    Outcome outcome;
    QString title;  // Api: title; Transport: message prefix; Object: the JSON text
    int status = 0;
    QString code = QStringLiteral("internal");
    std::optional<QString> detail;
    bool hasCause = false;
    QString suffix;
};

Expect object(const char* text)
{
    return {Outcome::Object, QString::fromLatin1(text)};
}
Expect api(const QString& title, int status, const QString& code = QStringLiteral("internal"),
           std::optional<QString> detail = std::nullopt)
{
    return {Outcome::Api, title, status, code, std::move(detail)};
}
Expect fallback(int status, std::optional<QString> detail = std::nullopt)
{
    return api(QStringLiteral("HTTP %1").arg(status), status, QStringLiteral("internal"), std::move(detail));
}
Expect transport(const char* prefix, bool hasCause, const char* suffix = "")
{
    return {Outcome::Transport, QString::fromLatin1(prefix), 0, {}, {}, hasCause, QString::fromLatin1(suffix)};
}

struct Case {
    Row row;
    int status;
    std::string body;
    Expect expect;
};

std::vector<Case> matrix()
{
    std::vector<Case> cases;
    auto each = [&](const std::vector<Row>& rows, int status, const std::string& body,
                    const std::function<Expect(const Row&)>& expect) {
        for (const auto& row : rows)
            cases.push_back({row, status, body, expect(row)});
    };
    auto is = [](const Row& row, std::initializer_list<const Row*> rows) {
        for (const Row* r : rows) {
            if (&r->profile == &row.profile)
                return true;
        }
        return false;
    };

    // A full problem document.
    each(kProblemRows, 409, R"({"status":409,"code":"conflict","title":"Taken","fields":{"email":["in use"]}})",
         [](const Row&) { return api("Taken", 409, "conflict"); });
    each(kProblemRows, 422, R"({"status":422.0,"title":"Bad"})", [](const Row&) { return api("Bad", 422); });
    // An object without "status".
    each(kProblemRows, 400, R"({"message":"bad"})", [&](const Row& row) {
        if (is(row, {&kAuth, &kPush}))
            return api("Error", 500);
        if (is(row, {&kProfile, &kAffiliate}))
            return fallback(400, QStringLiteral("bad"));
        return fallback(400);
    });
    cases.push_back({kTickets, 400, R"({"message":"bad"})", api("bad", 400, "validation")});
    each(kEnvelopeRows, 400, R"({"message":"bad"})", [](const Row&) { return fallback(400); });
    // Documents that do not read.
    each(kProblemRows, 400, R"({"status":400,"fields":{"email":"taken"}})", [](const Row&) { return fallback(400); });
    each(kProblemRows, 400, R"({"status":400,"title":5})", [](const Row&) { return fallback(400); });
    each(kProblemRows, 400, R"({"status":400,"fields":[1]})", [](const Row&) { return api("Error", 400); });
    // A JSON body that is not an object.
    each(kProblemRows, 400, R"([1,2])",
         [&](const Row& row) { return is(row, {&kAuth}) ? fallback(400, QStringLiteral("[1,2]")) : fallback(400); });
    // A proxy's HTML page.
    each(kProblemRows, 502, "<html>Bad gateway</html>", [](const Row&) { return fallback(502); });
    cases.push_back({kTickets, 502, "<html>Bad gateway</html>", fallback(502)});
    each(kEnvelopeRows, 502, "<html>Bad gateway</html>",
         [](const Row&) { return transport("malformed body from ", true); });
    // An empty error body.
    each(kProblemRows, 404, "", [](const Row&) { return fallback(404); });
    cases.push_back({kTickets, 404, "", fallback(404)});
    each(kEnvelopeRows, 404, "", [](const Row&) { return fallback(404); });
    // Success with an empty body.
    each(kProblemRows, 204, "", [&](const Row& row) {
        return is(row, {&kProfile, &kDevices}) ? transport("empty 2xx body from ", false) : object("{}");
    });
    cases.push_back({kTickets, 204, "", object("{}")});
    each(kEnvelopeRows, 204, "", [](const Row&) { return object("{}"); });
    // Success with a body that is not an object.
    each(kProblemRows, 200, "[]",
         [](const Row&) { return transport("unexpected response shape from ", false, ": list"); });
    cases.push_back({kTickets, 200, R"("text")", transport("unexpected response shape from ", false, ": text")});
    each(kEnvelopeRows, 200, "[]", [](const Row&) { return object("{}"); });
    // Success with a body that does not parse.
    each(kProblemRows, 200, "{oops", [&](const Row& row) {
        if (is(row, {&kPush, &kAffiliate}))
            return Expect{Outcome::ParseError};
        return transport("malformed response body from ", true);
    });
    cases.push_back({kTickets, 200, "{oops", Expect{Outcome::ParseError}});
    each(kEnvelopeRows, 200, "{oops", [](const Row&) { return transport("malformed body from ", true); });
    // Success.
    each(kProblemRows, 200, R"({"a":1,"b":[2]})", [](const Row&) { return object(R"({"a":1,"b":[2]})"); });

    // Row-specific forms.
    cases.push_back({kProfile, 422, R"({"errors":{"postcode":["must be 5 digits"],"city":"required","x":null}})",
                     fallback(422, QStringLiteral("must be 5 digits; required"))});
    cases.push_back({kProfile, 422, R"({"errors":{}})", fallback(422)});
    cases.push_back(
        {kAffiliate, 400, R"({"error":null,"message":"m","detail":"d"})", fallback(400, QStringLiteral("m"))});
    cases.push_back({kAffiliate, 400, R"({"detail":{"k":1}})", fallback(400, QStringLiteral(R"({"k":1})"))});
    cases.push_back(
        {kTickets, 422, R"({"error":{"message":"Nope","code":"ticket.closed"}})", api("Nope", 422, "ticket.closed")});
    cases.push_back({kTickets, 422, R"({"error":{"message":5,"code":7}})", fallback(422)});
    cases.push_back({kTickets, 422, R"({"error":"text"})", fallback(422)});
    cases.push_back({kTickets, 422, R"({"error":"text","message":"m"})", api("m", 422, "validation")});
    each(kEnvelopeRows, 200, R"({"ok":false,"error":{"message":"Denied"}})",
         [](const Row&) { return api("Denied", 200); });
    each(kEnvelopeRows, 403, R"({"ok":true,"error":{"message":"No","code":"forbidden"}})",
         [](const Row&) { return api("No", 403, "forbidden"); });
    each(kEnvelopeRows, 200, R"({"ok":0,"data":{}})", [](const Row&) { return object(R"({"ok":0,"data":{}})"); });
    each(kEnvelopeRows, 200, R"({"ok":"false"})", [](const Row&) { return object(R"({"ok":"false"})"); });
    each(kEnvelopeRows, 400, R"({"error":"text"})", [](const Row&) { return fallback(400); });
    each(kEnvelopeRows, 400, R"({"error":{"message":5}})", [](const Row&) { return Expect{Outcome::DataFormat}; });

    // Hostile numbers and nesting end in the documented failures, never another exception.
    each(kEnvelopeRows, 200, R"({"ok":true,"data":{"n":1e400}})",
         [](const Row&) { return transport("malformed body from ", true); });
    each(kProblemRows, 200, R"({"n":1e400})", [&](const Row& row) {
        if (is(row, {&kPush, &kAffiliate}))
            return Expect{Outcome::ParseError};
        return transport("malformed response body from ", true);
    });
    each(kProblemRows, 401, R"({"status":1e19,"code":"x"})", [](const Row&) { return fallback(401); });
    each(kProblemRows, 500, R"({"status":4294967697,"code":"x"})", [](const Row&) { return fallback(500); });
    each(kProblemRows, 500, R"({"status":1e400})", [](const Row&) { return fallback(500); });
    cases.push_back(
        {kTickets, 400, "{\"error\":" + std::string(200000, '[') + std::string(200000, ']') + "}", fallback(400)});
    each(kProblemRows, 400, "{\"status\":400,\"fields\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
         [](const Row&) { return fallback(400); });
    return cases;
}

class ServiceErrorsTest : public ::testing::Test {
protected:
    QUrl url() const { return server.url("/api/x"); }

    LoopbackServer server;
    testing::FakeClock clock;
    NetworkHttpClient http;
};

TEST_F(ServiceErrorsTest, EveryRowReadsEveryAnswerShapeItsOwnWay)
{
    for (const auto& c : matrix()) {
        SCOPED_TRACE(::testing::Message() << c.row.name << " " << c.status << " " << c.body);
        ScriptedReply reply = ScriptedReply::json(c.status, c.body);
        server.on("GET", "/api/x", reply);
        const ServiceRequester api(c.row.profile, server.url("/api/"), http, clock);
        const QString where = url().toString(QUrl::FullyEncoded);
        try {
            const Json result = wait(api.send("GET", url(), QStringLiteral("t")));
            ASSERT_EQ(c.expect.outcome, Outcome::Object) << "succeeded with " << result.dump();
            EXPECT_EQ(json::toQString(result.dump()), json::toQString(json::parse(c.expect.title.toUtf8()).dump()));
        } catch (const KorvelApiException& error) {
            ASSERT_EQ(c.expect.outcome, Outcome::Api) << error.what();
            const Problem& problem = error.problem();
            EXPECT_EQ(problem.type, "about:blank");
            EXPECT_EQ(problem.title, c.expect.title);
            EXPECT_EQ(problem.status, c.expect.status);
            EXPECT_EQ(problem.code, c.expect.code);
            EXPECT_EQ(problem.detail, c.expect.detail);
        } catch (const KorvelTransportException& error) {
            ASSERT_EQ(c.expect.outcome, Outcome::Transport) << error.what();
            EXPECT_EQ(error.message(), c.expect.title + where + c.expect.suffix);
            EXPECT_EQ(bool(error.cause()), c.expect.hasCause);
        } catch (const Json::parse_error& error) {
            ASSERT_EQ(c.expect.outcome, Outcome::ParseError) << error.what();
        } catch (const DataFormatError& error) {
            ASSERT_EQ(c.expect.outcome, Outcome::DataFormat) << error.what();
        }
    }
}

TEST_F(ServiceErrorsTest, ProblemDocumentKeepsFieldsInDocumentOrder)
{
    server.on("GET", "/api/x", ScriptedReply::json(409, R"({"status":409,"code":"conflict","title":"Taken",
                  "fields":{"email":["in use"],"name":["short",3]},"sessions":[{"id":"s"},"x"]})"));
    const ServiceRequester api(ServiceProfile::auth, server.url("/api"), http, clock);
    try {
        wait(api.send("GET", url(), QStringLiteral("t")));
        FAIL() << "no error";
    } catch (const KorvelApiException& error) {
        EXPECT_EQ(error.toString(), "KorvelApiException(conflict: Taken)");
        EXPECT_EQ(error.problem().toString(), "Problem(conflict 409: Taken)");
        const auto& fields = error.problem().fields.value();
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0], (std::pair<QString, QStringList>{"email", {"in use"}}));
        EXPECT_EQ(fields[1], (std::pair<QString, QStringList>{"name", {"short", "3"}}));
        ASSERT_EQ(error.problem().sessions.value().size(), 1u);
    }
}

TEST_F(ServiceErrorsTest, MethodsOutsideTheRowFailAsNetworkErrors)
{
    const struct {
        Row row;
        QByteArray method;
        QString message;
    } cases[] = {
        {kAuth, "PATCH", "unsupported method: PATCH"},      {kProfile, "POST", "unsupported method: POST"},
        {kDevices, "PUT", "unsupported method: PUT"},       {kPush, "PATCH", "unsupported method: PATCH"},
        {kTickets, "DELETE", "unsupported method: DELETE"}, {kAffiliate, "PUT", "unsupported method: PUT"},
        {kEsim, "DELETE", "unsupported method: DELETE"},    {kVpn, "PATCH", "unsupported method: PATCH"},
        {kVault, "PATCH", "unsupported method: PATCH"},     {kMail, "PUT", "unsupported method: PUT"},
        {kDrive, "PATCH", "unsupported method: PATCH"},     {kAgents, "PUT", "unsupported: PUT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.name);
        const ServiceRequester api(c.row.profile, server.url("/api"), http, clock);
        try {
            wait(api.send(c.method, url(), QStringLiteral("t")));
            ADD_FAILURE() << "sent";
        } catch (const KorvelTransportException& error) {
            EXPECT_EQ(error.message(), "network error contacting " + url().toString(QUrl::FullyEncoded));
            try {
                std::rethrow_exception(error.cause());
            } catch (const std::invalid_argument& cause) {
                EXPECT_EQ(QString::fromLatin1(cause.what()), c.message);
            }
        }
    }
    EXPECT_TRUE(server.received().empty());
}

TEST_F(ServiceErrorsTest, HeadersFollowTheRow)
{
    server.on("GET", "/api/x", ScriptedReply::json(200, "{}"));
    server.on("POST", "/api/x", ScriptedReply::json(200, "{}"));
    const struct {
        Row row;
        QByteArray method;
        std::optional<QString> token;
        bool withBody;
        bool contentType;
    } cases[] = {
        {kAuth, "GET", std::nullopt, false, true}, {kAuth, "GET", "t", false, true},
        {kProfile, "GET", "t", false, false},      {kDevices, "GET", "t", false, false},
        {kDevices, "POST", "t", true, true},       {kPush, "GET", "t", false, true},
        {kTickets, "GET", "t", false, true},       {kAffiliate, "POST", "t", false, true},
        {kMail, "GET", "t", false, true},          {kEsim, "GET", std::nullopt, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row.name << " " << c.method.constData());
        const std::size_t before = server.received().size();
        const ServiceRequester api(c.row.profile, server.url("/api"), http, clock);
        std::optional<Json> body;
        if (c.withBody)
            body = Json::object({{"k", "v"}});
        wait(api.send(c.method, url(), c.token, body));
        const auto seen = server.received().at(before);
        EXPECT_EQ(seen.header("Accept"), "application/json");
        EXPECT_EQ(seen.header("Content-Type").has_value(), c.contentType);
        if (c.contentType) {
            EXPECT_EQ(seen.header("Content-Type"), "application/json");
        }
        EXPECT_EQ(seen.header("Authorization"),
                  c.token ? std::optional<std::string>("Bearer " + c.token->toStdString()) : std::nullopt);
        EXPECT_EQ(seen.body, c.withBody ? R"({"k":"v"})" : "");
    }
}

TEST_F(ServiceErrorsTest, PerCallTimeoutCoversEveryAttemptAndTheBody)
{
    ScriptedReply held = ScriptedReply::json(200, "{}");
    held.holdHead = true;
    server.on("GET", "/api/x", held);
    for (const Row& row : {kDevices, kEsim, kMail}) {
        SCOPED_TRACE(row.name);
        const ServiceRequester api(row.profile, server.url("/api"), http, clock);
        const std::size_t before = server.received().size();
        auto call = api.send("GET", url(), QStringLiteral("t"));
        ASSERT_TRUE(server.waitForRequests(before + 1));
        clock.advance(row.profile.timeout - 1ms);
        EXPECT_FALSE(call.isReady());
        clock.advance(1ms);
        try {
            wait(std::move(call));
            ADD_FAILURE() << "no time-out";
        } catch (const KorvelTransportException& error) {
            EXPECT_EQ(error.message(), "timeout contacting " + url().toString(QUrl::FullyEncoded));
            EXPECT_TRUE(error.cause());
        }
    }
    EXPECT_EQ(ServiceProfile::esim.timeout, 45s);
    EXPECT_EQ(ServiceProfile::devices.timeout, 30s);
}

TEST_F(ServiceErrorsTest, EndpointStripsTrailingSlashesAndEncodesSegments)
{
    const ServiceRequester api(ServiceProfile::devices, QUrl("https://api.example.com/api///"), http, clock);
    EXPECT_EQ(api.endpoint("/me/devices").toString(), "https://api.example.com/api/me/devices");
    EXPECT_EQ(api.endpoint("/me/devices/" + ServiceRequester::segment("a/b c?d#e%")).toString(QUrl::FullyEncoded),
              "https://api.example.com/api/me/devices/a%2Fb%20c%3Fd%23e%25");
    EXPECT_EQ(api.endpoint("/me/tickets", QueryItems{}).toString(), "https://api.example.com/api/me/tickets?");
    EXPECT_EQ(api.endpoint("/esim/catalog", QueryItems{{"limit", "500"}}).toString(),
              "https://api.example.com/api/esim/catalog?limit=500");
}

TEST(EnvelopeDataTest, DataReadsFollowTheirRule)
{
    const Json list = json::parse(R"({"data":[{"id":1},2,{"id":3}]})");
    EXPECT_EQ(envelope::dataList(list).size(), 2u);
    EXPECT_TRUE(envelope::dataList(json::parse(R"({"data":{"id":1}})")).empty());
    EXPECT_TRUE(envelope::dataList(Json::object()).empty());

    EXPECT_EQ(envelope::dataObject(Json::object()), Json::object());
    EXPECT_EQ(envelope::dataObject(json::parse(R"({"data":null})")), Json::object());
    EXPECT_THROW(static_cast<void>(envelope::dataObject(json::parse(R"({"data":[1]})"))), DataFormatError);

    EXPECT_EQ(envelope::requiredDataObject(json::parse(R"({"data":{"a":1}})")).at("a"), 1);
    EXPECT_THROW(static_cast<void>(envelope::requiredDataObject(Json::object())), DataFormatError);
    EXPECT_THROW(static_cast<void>(envelope::requiredDataObject(json::parse(R"({"data":null})"))), DataFormatError);

    EXPECT_EQ(payloadOf(json::parse(R"({"data":{"a":1}})")).at("a"), 1);
    EXPECT_EQ(payloadOf(json::parse(R"({"data":[1],"a":2})")).at("a"), 2);
}

}  // namespace
}  // namespace korvel
