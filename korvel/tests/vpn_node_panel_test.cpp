/*
 * Tests the node panel client, its proxy records and its build settings: which JSON they accept,
 * which error text a bad answer gives, and what goes out on the wire. The plain tests hand values
 * straight to AppProxyConfig, while most fixture tests send real HTTP to a loopback server. There
 * a reply has to be scripted for the method and path before the call, and testing::wait then
 * yields the result or throws the client's exception. Requests collect in panel.received() in
 * order of arrival, so a test can check headers, query and body after the call.
 */
#include "features/vpn/data/app_node_api_client.h"

#include "network_http_client.h"
#include "share_link.h"

#include "kit/fake_clock.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

TEST(AppProxyConfigTest, ReadingChecksTheFieldsInOrder)
{
    // The base object is complete except for the name, so the cases without a usable name fall
    // back to "Korvel node".
    const char* base =
        R"({"id":"1","kind":"shadowsocks","server":"s.example","port":8388,"cipher":"aes-256-gcm","password":"pw"})";
    // Ports may be numbers or text, and 8389.7 is cut to 8389. A value that can't be held as an
    // integer, such as 1e10 against the 32-bit limit of 2147483647, counts as missing. Reading
    // does not check the port range, so 70000 passes.
    const struct {
        const char* name;
        Json patch;
        std::optional<QString> nodeName;  // none: fails with `error`
        int port;
        const char* error;
    } cases[] = {
        {"no name", Json::object(), QStringLiteral("Korvel node"), 8388, ""},
        {"null name", {{"name", nullptr}}, QStringLiteral("Korvel node"), 8388, ""},
        {"number name", {{"name", 5}}, QStringLiteral("5"), 8388, ""},
        {"port as text", {{"port", "8388"}}, QStringLiteral("Korvel node"), 8388, ""},
        {"fractional port", {{"port", 8389.7}}, QStringLiteral("Korvel node"), 8389, ""},
        {"empty port text", {{"port", ""}}, std::nullopt, 0, "Missing field: port"},
        {"null port", {{"port", nullptr}}, std::nullopt, 0, "Missing field: port"},
        {"blank password", {{"password", "   "}}, std::nullopt, 0, "Missing field: password"},
        {"blank id and kind: the first wins", {{"id", " "}, {"kind", ""}}, std::nullopt, 0, "Missing field: id"},
        {"server of another type", {{"server", 7}}, std::nullopt, 0, "Missing field: server"},
        {"port beyond the integer range", {{"port", 1e10}}, std::nullopt, 0, "Missing field: port"},
        {"port beyond a 64-bit integer", {{"port", 1e300}}, std::nullopt, 0, "Missing field: port"},
        {"port outside 0..65535 reads as given", {{"port", 70000}}, QStringLiteral("Korvel node"), 70000, ""},
    };
    for (const auto& c : cases) {
        // Parsed afresh for every case, so one patch can't leak into the next. A null in the patch
        // leaves the key present with a null value, which differs from an absent key.
        Json object = Json::parse(base);
        object.update(c.patch);
        try {
            const AppProxyConfig proxy = AppProxyConfig::fromJson(object);
            // ASSERT leaves the test here when a case that should fail was read, before the empty
            // optional is dereferenced below.
            ASSERT_TRUE(c.nodeName) << c.name;
            EXPECT_EQ(proxy.name, *c.nodeName) << c.name;
            EXPECT_EQ(proxy.port, c.port) << c.name;
        } catch (const AppNodeApiException& e) {
            EXPECT_FALSE(c.nodeName) << c.name;
            EXPECT_EQ(e.toString(), QString::fromLatin1(c.error)) << c.name;
        }
    }
}

TEST(AppProxyConfigTest, ShadowsocksLinksReadBackThroughTheParser)
{
    // "aes-128-gcm:p?" encodes with padding and URL-safe characters in standard base64.
    const AppProxyConfig proxy{QStringLiteral("Tokyo 1 / Fast"), QStringLiteral("Shadowsocks"),
                               QStringLiteral("t.example"),      8388,
                               QStringLiteral("aes-128-gcm"),    QStringLiteral("p?>")};
    // The kind is spelled "Shadowsocks" here and "shadowsocks" in the JSON above; the link must be
    // built despite the capital.
    const QString link = proxy.toSsUri();
    const QString userPart = link.mid(5, link.indexOf(QLatin1Char('@')) - 5);
    EXPECT_FALSE(userPart.contains(QLatin1Char('=')));
    // The slash in the name must be escaped too, not just the spaces.
    EXPECT_TRUE(link.endsWith(QStringLiteral("#Tokyo%201%20%2F%20Fast"))) << link.toStdString();

    const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(link);
    EXPECT_EQ(parsed.kind(), vpn::VpnProtocolKind::shadowsocks);
    EXPECT_EQ(parsed.remark(), "Tokyo 1 / Fast");
    EXPECT_EQ(parsed.profile().host, "t.example");
    EXPECT_EQ(parsed.profile().port, 8388);
    EXPECT_EQ(parsed.profile().cipher, "aes-128-gcm");
    EXPECT_EQ(parsed.profile().password, "p?>");

    AppProxyConfig ipv6 = proxy;
    ipv6.server = QStringLiteral("2001:db8::7");
    // Without brackets the colons of the address would run into the one before the port.
    EXPECT_EQ(vpn::parseVpnUri(ipv6.toSsUri()).profile().host, "2001:db8::7") << "an IPv6 host goes between brackets";

    AppProxyConfig trojan = proxy;
    trojan.kind = QStringLiteral("trojan");
    try {
        static_cast<void>(trojan.toSsUri());
        // Reached only when toSsUri did not throw.
        FAIL();
    } catch (const AppNodeApiException& e) {
        EXPECT_EQ(e.toString(), "Unsupported proxy protocol: trojan");
    }
}

// GoogleTest builds a new fixture for each test, so received() starts empty and at(0) is that
// test's own first request.
class AppNodeApiClientTest : public ::testing::Test {
protected:
    testing::LoopbackServer panel;
    testing::FakeClock clock;
    std::shared_ptr<HttpClient> http = std::make_shared<NetworkHttpClient>();
};

TEST_F(AppNodeApiClientTest, ErrorAnswersNameTheirStatus)
{
    // The base path ends in a slash, yet requests must arrive at /base/app/proxies without a
    // doubled one.
    AppNodeApiClient client(panel.url(QStringLiteral("/base/")), http, QString(), clock);
    // "error" wins over "message", and an object there is printed as JSON. A failed status whose
    // body is empty or an array gets the general text. Once a 200 body has parsed as an object,
    // complaints about its fields no longer carry the status.
    const struct {
        int status;
        std::string body;
        QString text;
    } cases[] = {
        {403, R"({"message":"not allowed"})", "not allowed (HTTP 403)"},
        {400, R"({"error":{"code":1},"message":"m"})", R"({"code":1} (HTTP 400))"},
        {500, "", "Request failed (HTTP 500)"},
        {502, "[1]", "Request failed (HTTP 502)"},
        {200, "<html>", "Server returned invalid JSON (HTTP 200)"},
        {200, "[]", "Server response is malformed (HTTP 200)"},
        {200, R"({"proxies":null})", "Proxy response is malformed"},
        {200, R"({"proxies":[{"id":"1"}]})", "Missing field: kind"},
    };
    for (const auto& c : cases) {
        panel.on("GET", "/base/app/proxies", ScriptedReply::json(c.status, c.body));
        try {
            testing::wait(client.listProxies(QStringLiteral("u+1&x y")));
            ADD_FAILURE() << c.body;
        } catch (const AppNodeApiException& e) {
            EXPECT_EQ(e.toString(), c.text) << c.body;
        }
    }
    const auto request = panel.received().at(0);
    EXPECT_EQ(request.header("X-Korvel-App-Key"), std::nullopt);
    // A bare '&' would start another parameter and a bare '+' is often read as a space, so both
    // are escaped: "u+1&x y" becomes "u%2B1%26x%20y".
    EXPECT_EQ(request.query, "user_uuid=u%2B1%26x%20y&protocol=shadowsocks");

    panel.on("GET", "/base/app/proxies", ScriptedReply::json(200, R"({"proxies":[]})"));
    testing::wait(client.listProxies(QStringLiteral("x%41")));
    // The '%' itself is escaped to %25; otherwise the server would decode "x%41" as "xA".
    EXPECT_EQ(panel.received().back().query, "user_uuid=x%2541&protocol=shadowsocks") << "sent exactly as given";
}

TEST_F(AppNodeApiClientTest, SyncSendsTheEmailOnlyWhenThereIsOne)
{
    AppNodeApiClient client(panel.url(), http, QStringLiteral("k"), clock);
    panel.on("POST", "/app/users/sync", ScriptedReply::json(200, R"({"user_id":"1","app_user_uuid":"u"})"));
    testing::wait(client.syncUser(QStringLiteral("  "), QStringLiteral("u")));
    // A blank email is left out of the body, not sent as spaces. Comparing parsed JSON keeps key
    // order and spacing out of the check.
    EXPECT_EQ(Json::parse(panel.received().at(0).body), Json::parse(R"({"user_uuid":"u"})"));
    EXPECT_EQ(panel.received().at(0).header("X-Korvel-App-Key"), "k");

    panel.on("POST", "/app/users/sync", ScriptedReply::json(200, R"({"user_id":"1","app_user_uuid":" "})"));
    EXPECT_THROW(testing::wait(client.syncUser(QString(), QStringLiteral("u"))), AppNodeApiException);
    // The token may be absent, as in the first reply, but a number in its place raises a different
    // exception type from the blank user id above.
    panel.on("POST", "/app/users/sync",
             ScriptedReply::json(200, R"({"user_id":"1","app_user_uuid":"u","subscription_token":3})"));
    EXPECT_THROW(testing::wait(client.syncUser(QString(), QStringLiteral("u"))), DataFormatError);
}

TEST_F(AppNodeApiClientTest, AnUnsetOrClearTextPanelAddressFailsClearly)
{
    const struct {
        QUrl origin;
        const char* text;
    } cases[] = {
        {QUrl(), "Node panel address is not configured"},
        {QUrl(QStringLiteral("http://panel.example.net")), "Node panel address must use https"},
        {QUrl(QStringLiteral("http://10.0.0.2:8080")), "Node panel address must use https"},
        {QUrl(QStringLiteral("ftp://panel.example.net")), "Node panel address must use https"},
    };
    for (const auto& c : cases) {
        // Built outside the try block: a bad address must not throw in the constructor, only when
        // a call is made.
        AppNodeApiClient client(c.origin, http, QStringLiteral("app-key"), clock);
        try {
            testing::wait(client.listProxies(QStringLiteral("u")));
            ADD_FAILURE() << c.text;
        } catch (const AppNodeApiException& e) {
            EXPECT_EQ(e.toString(), c.text);
        }
    }
    // These are the values expected from a build that supplies no token.
    const V2RaySocksNodeApiSettings settings = V2RaySocksNodeApiSettings::fromBuild();
    EXPECT_FALSE(settings.hasToken);
    EXPECT_EQ(settings.nodeId, 0);
    EXPECT_EQ(settings.nodeType, "v2ray");
}

}  // namespace
}  // namespace korvel
