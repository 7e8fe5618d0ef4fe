/*
 * Checks the plain-text VPN diagnostics, which must help to find a fault without giving away the
 * links' credentials. One report fetches a configuration for each subscription and turns its links
 * into nodes; the other takes raw lines and looks for one fixed target by its remark. Small
 * builders make the links, and the tests compare both the structured report and the text made from
 * it.
 */
#include "features/vpn/application/vpn_config_diagnostics.h"

#include "features/vpn/data/mobile_vpn_client.h"

#include "kit/wait.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace korvel {
namespace {

// The part after # is the remark, which becomes the node's label.
const QString kVless =
    QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net:443?sni=www.example.com#Tokyo");
const QString kVlessNoName =
    QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net:8443?sni=www.example.com");

QString vmessLink(const QString& remark)
{
    // A vmess link carries its fields as base64 over JSON, with the remark under ps. The ordered
    // type keeps the keys as written here, where nlohmann's default object would sort them.
    const nlohmann::ordered_json document = {{"v", "2"},
                                             {"ps", remark.toStdString()},
                                             {"add", "ca.example.net"},
                                             {"port", "443"},
                                             {"id", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"},
                                             {"aid", "0"},
                                             {"net", "ws"},
                                             {"type", "none"},
                                             {"host", "ca.example.net"},
                                             {"path", "/ws"},
                                             {"tls", "tls"}};
    return QStringLiteral("vmess://") + QString::fromLatin1(QByteArray::fromStdString(document.dump()).toBase64());
}

KorvelVpnSubscription subscription(QString id, std::optional<QString> name = std::nullopt)
{
    KorvelVpnSubscription sub;
    sub.subId = std::move(id);
    sub.name = std::move(name);
    sub.enabled = true;
    return sub;
}

TEST(VpnConfigDiagnostics, NoSubscriptions)
{
    // The fetcher may be null here, as there is no subscription to call it for; calling an empty
    // std::function would throw.
    const auto report = korvel::testing::wait(buildVpnConfigDiagnosticsReport({}, nullptr));
    EXPECT_EQ(report.asSafeText(), QStringLiteral("No VPN subscriptions returned."));
}

TEST(VpnConfigDiagnostics, RowsForEmptyIdsFailedFetchesAndParsedLinks)
{
    // Each id picks an outcome. An empty id would get the good configuration from here, so the
    // "empty subId" row shows that such a subscription is reported without using a fetch.
    std::function<QCoro::Task<KorvelVpnConfig>(QString)> fetch = [](QString subId) -> QCoro::Task<KorvelVpnConfig> {
        if (subId == QLatin1String("sub-signed-out"))
            throw MobileVpnException(QStringLiteral("Not signed in"));
        if (subId == QLatin1String("sub-broken"))
            throw std::runtime_error("boom");
        KorvelVpnConfig config;
        config.subId = subId;
        config.enabled = true;
        config.count = 3;
        // The blank entry is not dropped: it counts as the second node and as the one parse
        // failure, so the links keep their positions.
        config.uris = {kVless, QStringLiteral("   "), kVlessNoName};
        co_return config;
    };
    const auto report = korvel::testing::wait(
        buildVpnConfigDiagnosticsReport({subscription(QString()), subscription("sub-signed-out"),
                                         subscription("sub-broken"), subscription("sub-12345678", "Pro")},
                                        fetch));

    ASSERT_EQ(report.subscriptions.size(), 4u);
    EXPECT_EQ(report.totalNodes(), 3);
    EXPECT_EQ(report.parseFailures(), 1);
    const auto& nodes = report.subscriptions[3].nodes;
    // A label is the remark if there is one, else scheme, host and port, else the scheme with the
    // node's position, as in "unknown node 2".
    EXPECT_EQ(nodes[0].label(), QStringLiteral("Tokyo"));
    EXPECT_EQ(nodes[0].kindLabel, QStringLiteral("vless"));
    EXPECT_TRUE(nodes[0].canTest());
    EXPECT_EQ(nodes[1].scheme, QStringLiteral("unknown"));
    EXPECT_EQ(nodes[1].label(), QStringLiteral("unknown node 2"));
    EXPECT_FALSE(nodes[1].canTest());
    EXPECT_EQ(nodes[2].label(), QStringLiteral("vless vless.example.net:8443"));
    // An exception of another type is reported by its type and not by its message "boom"; the text
    // of a MobileVpnException is shown as it is.
    EXPECT_EQ(report.subscriptions[2].fetchError, QStringLiteral("runtime_error"));

    const QStringList lines = report.asSafeText().split('\n');
    // Four subscription rows and three node rows, the latter all from the last subscription, since
    // the others have no configuration.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0],
              QStringLiteral(
                  "sub=none name=- sub_enabled=true sub_expired=false config_enabled=- count=- fetch=empty subId"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("fetch=Not signed in")));
    // The id is cut to its last four characters: sub-12345678 becomes …5678.
    EXPECT_EQ(
        lines[3],
        QStringLiteral("sub=…5678 name=Pro sub_enabled=true sub_expired=false config_enabled=true count=3 fetch=OK"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("  #1 OK scheme=vless ")));
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("  #2 FAIL scheme=unknown ")));
    EXPECT_TRUE(lines[5].contains(QStringLiteral(" error=")));
    EXPECT_FALSE(report.asSafeText().contains(QStringLiteral("0f1e2d3c"))) << "never the user id of a link";
}

const QString kTarget = QStringLiteral("California|San Francisco|vmess+tls+ws");

// The remark is appended unescaped, so blanks and bars reach the reader as they stand.
QString trojanLink(const QString& remark)
{
    return QStringLiteral("trojan://s3cr3t@trojan.example.net:8443#") + remark;
}

QString vmessPayloadLink(const QByteArray& json)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toBase64());
}

TEST(VpnConfigDiagnostics, LinksWithBlanksOrBarsInTheRemarkStillReadAsUrls)
{
    // A link that is not parsed can still yield scheme, host and port when it reads as a URL, as
    // the trojan row shows, but its remark stays empty. The refused vmess row has an address
    // inside its payload, and its host is empty all the same.
    const struct {
        const char* name;
        QString link;
        const char* scheme;
        const char* remark;
        const char* host;
        int port;
        bool parsed;
    } cases[] = {
        {"raw blank in a parsed remark", kVlessNoName + QStringLiteral("#Tokyo Bay"), "vless", "Tokyo Bay",
         "vless.example.net", 8443, true},
        {"bars and blanks in an unparsed remark", trojanLink(kTarget), "trojan", "", "trojan.example.net", 8443, false},
        {"vmess link", vmessLink(kTarget), "vmess", "California|San Francisco|vmess+tls+ws", "ca.example.net", 443,
         true},
        {"refused vmess link has no host", vmessPayloadLink(R"({"add":"ca.example.net","port":"443","net":"tcp"})"),
         "vmess", "", "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto node = buildVpnConfigDiagnosticNode(1, c.link);
        EXPECT_EQ(node.scheme, QString::fromUtf8(c.scheme));
        EXPECT_EQ(node.remark, QString::fromUtf8(c.remark));
        EXPECT_EQ(node.host, QString::fromUtf8(c.host));
        EXPECT_EQ(node.port, c.port);
        EXPECT_EQ(!node.parseError, c.parsed);
    }
}

TEST(VpnConfigDiagnostics, UnparsedTargetCandidateKeepsItsRemarkAsWritten)
{
    // In this report an unparsed link does keep its remark, exactly as written: %20 is not
    // decoded.
    const auto report =
        buildVpnSublinkNodeDiagnosticReport({trojanLink(QStringLiteral("Osaka Bay|trojan")),
                                             trojanLink(QStringLiteral("Osaka%20Bay")), trojanLink(kTarget)});
    ASSERT_EQ(report.candidates.size(), 3u);
    EXPECT_EQ(report.candidates[0].scheme, QStringLiteral("trojan"));
    EXPECT_EQ(report.candidates[0].remark, QStringLiteral("Osaka Bay|trojan"));
    EXPECT_EQ(report.candidates[1].remark, QStringLiteral("Osaka%20Bay"));
    EXPECT_EQ(report.candidates[2].host, QStringLiteral("trojan.example.net"));
    EXPECT_EQ(report.candidates[2].port, 8443);
    // An empty remark matches any target, so had the first line lost its remark, position 1 would
    // have matched. Position 3 is the line that really names the target.
    ASSERT_TRUE(report.matched);
    EXPECT_EQ(report.matched->position, 3) << "a remark with blanks is not the empty remark that matches any target";
}

TEST(VpnConfigDiagnostics, TargetNodeMatchesByNormalisedRemark)
{
    const struct {
        const char* name;
        QStringList lines;
        // The position counts from 1; empty means no line matched.
        std::optional<int> matched;
    } cases[] = {
        {"blanks around the bar differ", {vmessLink("  California | San Francisco ")}, std::nullopt},
        {"a longer remark containing the target",
         {vmessLink("Tokyo"), vmessLink("california|san francisco|vmess+tls+ws (2)")},
         2},
        {"an empty remark matches first", {kVlessNoName, vmessLink("California|San Francisco|vmess+tls+ws")}, 1},
    };
    // Outer blanks and letter case are ignored and a remark may contain more than the target, but
    // blanks around the bars make it differ. The first match wins: in the last row the nameless
    // link at 1 beats the exact remark at 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto report = buildVpnSublinkNodeDiagnosticReport(c.lines);
        EXPECT_EQ(report.lineCount, c.lines.size());
        EXPECT_EQ(report.matched ? std::optional(report.matched->position) : std::nullopt, c.matched);
        const QString text = report.asSafeText();
        EXPECT_TRUE(text.startsWith(
            QStringLiteral("service_id=40 target=California|San Francisco|vmess+tls+ws lines=%1 found=%2")
                .arg(c.lines.size())
                .arg(c.matched ? "true" : "false")));
        // The text must not carry the links themselves, whose payload holds the user id.
        EXPECT_FALSE(text.contains(QStringLiteral("vmess://")));
    }
}

TEST(VpnConfigDiagnostics, VmessJsonOnlyForDecodableObjects)
{
    // The second payload is valid base64 but decodes to text that is not JSON, so the failure lies
    // in the later step.
    const auto report = buildVpnSublinkNodeDiagnosticReport(
        {vmessLink("Tokyo"), QStringLiteral("vmess://") + QString::fromLatin1(QByteArray("not json").toBase64())});
    ASSERT_EQ(report.candidates.size(), 2u);
    EXPECT_TRUE(report.candidates[0].hasVmessJson());
    // The JSON is kept indented by two blanks, so it can be read line by line.
    EXPECT_TRUE(report.candidates[0].vmessJson->contains(QStringLiteral("\n  \"ps\": \"Tokyo\"")));
    EXPECT_FALSE(report.candidates[1].hasVmessJson());
    EXPECT_FALSE(report.candidates[1].kindLabel);
}

}  // namespace
}  // namespace korvel
