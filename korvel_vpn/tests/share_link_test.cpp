/*
 * Checks that a share link parses into the expected kind, remark and profile, or fails with an
 * exact message that gives away no credentials. Most tests build links from the shared sample
 * secrets and hand tables to expectValid or expectErrors, which both call parseVpnUri. The plugin
 * test compares single fields instead, and the last two tests cover the types beside the parser:
 * VpnNode, made from a parsed link, and VmessConfig, which reads the vmess payload with looser
 * rules and its own messages.
 */
#include "share_link.h"
#include "vpn_errors.h"

#include "test_support.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <optional>

namespace korvel::vpn {
namespace {

// The options choose the base64 form, so one payload can be sent in the padded standard alphabet
// or in the url-safe one without padding.
QString vmess(const QByteArray& json, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toBase64(options));
}

// Produces the url-safe, unpadded form, which can stand before the "@" of a link without
// percent-encoding.
QString ssUserInfo(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The host counts as a secret here too, so an error may not reveal which server a link points to.
// A failure prints the message that leaked.
void expectNoSecret(const QString& message)
{
    for (const QString& secret : {kUuid, kPassword, kKey, kHost})
        EXPECT_FALSE(message.contains(secret)) << message.toStdString();
}

struct ErrorCase {
    const char* name;
    QString link;
    // The complete text, compared for equality, so rewording an error means changing the case.
    QString message;
};

// Catches FormatException alone: a different exception type leaves the loop and fails the test,
// which pins the type callers can rely on.
void expectErrors(const std::vector<ErrorCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)parseVpnUri(c.link);
            ADD_FAILURE() << "parsed";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
            // Checked on the real message, so it still reports a leak when the comparison above
            // has already failed.
            expectNoSecret(error.message());
        }
    }
}

// The expected profile of a case, field by field.
struct ValidCase {
    const char* name;
    QString link;
    VpnProtocolKind kind;
    QString remark;
    // Fields a case leaves out keep the defaults of VpnProfile, so they assert that the parser
    // left them alone.
    VpnProfile profile;
};

void expectValid(const std::vector<ValidCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedVpnUri parsed = parseVpnUri(c.link);
        EXPECT_EQ(parsed.kind(), c.kind);
        EXPECT_EQ(parsed.remark(), c.remark);
        // Outer whitespace is removed from the stored link, and the rest stays as written,
        // including percent-encoding and the remark.
        EXPECT_EQ(parsed.rawUri(), c.link.trimmed());
        // Comparing the JSON text covers the fields toJson writes in one step and shows both
        // profiles when they differ.
        EXPECT_EQ(parsed.profile().toJson().dump(), c.profile.toJson().dump());
    }
}

// Has a value for each part the ws case checks, with the port as a string. VmessConfigSummary
// reads the same payload.
const QString kWsJson =
    QStringLiteral(
        R"({"add":"edge.example.net","port":"8443","id":"%1","net":"ws","tls":"tls","sni":"sni.example.org","ps":"Tokyo 1","path":"/ray","host":"cdn.example.org"})")
        .arg(kUuid);

// The sni falls back in order: a non-empty sni, then the host header, then the address. In the
// grpc payload both are absent, so the address is used; with an empty sni and host "h.example",
// the header wins. A missing port stays 0 here, unlike in the other link kinds, which fall back to
// 443. For grpc the path holds the service name and alpn becomes h2.
TEST(ShareLinkTest, VmessLinks)
{
    // Sent twice below, in both base64 forms, and expected to give the same profile each time. The
    // port is a number here and a string in the ws payload; both are accepted.
    const QByteArray grpc =
        QStringLiteral(R"({"add":"edge.example.net","port":443,"id":"%1","net":"grpc","tls":"tls","path":"svc"})")
            .arg(kUuid)
            .toUtf8();
    std::vector<ValidCase> cases = {
        {"ws with every part",
         QStringLiteral("  ") + vmess(kWsJson.toUtf8()) + QStringLiteral("\n"),
         VpnProtocolKind::vmessWs,
         "Tokyo 1",
         {.host = kHost,
          .port = 8443,
          .sni = "sni.example.org",
          .uuid = kUuid,
          .transportPath = "/ray",
          .transportHost = "cdn.example.org"}},
        {"grpc with numeric port gets h2",
         vmess(grpc),
         VpnProtocolKind::vmessGrpc,
         "",
         {.host = kHost, .port = 443, .sni = kHost, .alpn = QStringList{"h2"}, .uuid = kUuid, .transportPath = "svc"}},
        {"url-safe alphabet without padding",
         vmess(grpc, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
         VpnProtocolKind::vmessGrpc,
         "",
         {.host = kHost, .port = 443, .sni = kHost, .alpn = QStringList{"h2"}, .uuid = kUuid, .transportPath = "svc"}},
        {"host header is the sni when sni is empty",
         vmess(R"({"add":"a.example","net":"ws","tls":"tls","sni":"","host":"h.example"})"),
         VpnProtocolKind::vmessWs,
         "",
         {.host = "a.example", .port = 0, .sni = "h.example", .uuid = "", .transportHost = "h.example"}},
        {"no add and no port",
         vmess(R"({"net":"ws","tls":"tls"})"),
         VpnProtocolKind::vmessWs,
         "",
         {.host = "", .port = 0, .sni = "", .uuid = ""}},
    };
    expectValid(cases);

    // Shared by the two cases that end in the transport error. Both report "tcp", one because the
    // link says so and one because a link without net means tcp.
    const QString transportTail = QStringLiteral(
        " \u2014 only ws and grpc are wired in the iOS provider; rebuild the link with net=ws or net=grpc, or wait for the tcp/h2/kcp/quic transports to land.");
    // The stage tells how far decoding got. Bytes that are not UTF-8 still count as the base64
    // stage, and "abcde" fails there because five characters cannot be a base64 length. The number
    // 1e400 is valid JSON syntax but overflows a double, and the deep nesting must end in an
    // ordinary error rather than exhaust the stack. The transport is checked before tls: the tcp
    // link with an empty tls value is reported for its transport.
    expectErrors({
        {"not base64", QStringLiteral("vmess://%1 %2").arg(kUuid, kPassword),
         "vmess URI malformed: <redacted scheme=vmess stage=base64>"},
        {"bad padding", QStringLiteral("vmess://abcde"), "vmess URI malformed: <redacted scheme=vmess stage=base64>"},
        {"not UTF-8", QStringLiteral("vmess://") + QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64()),
         "vmess URI malformed: <redacted scheme=vmess stage=base64>"},
        {"not JSON", vmess(kUuid.toUtf8()), "vmess URI malformed: <redacted scheme=vmess stage=json>"},
        {"JSON but not an object", vmess("[1,2]"), "vmess URI malformed: <redacted scheme=vmess stage=json>"},
        {"a port beyond a double", vmess(R"({"net":"ws","tls":"tls","port":1e400})"),
         "vmess URI malformed: <redacted scheme=vmess stage=json>"},
        {"nesting 80,000 deep",
         vmess(R"({"net":"ws","tls":"tls","port":)" + QByteArray(80000, '[') + QByteArray(80000, ']') + "}"),
         "vmess URI malformed: <redacted scheme=vmess stage=json>"},
        {"tcp without tls reports the transport",
         vmess(QStringLiteral(R"({"add":"%1","id":"%2","net":"tcp","tls":""})").arg(kHost, kUuid).toUtf8()),
         QStringLiteral("Unsupported VMess transport \"tcp\"") + transportTail},
        {"no net means tcp", vmess(R"({"tls":"tls"})"),
         QStringLiteral("Unsupported VMess transport \"tcp\"") + transportTail},
        {"ws without tls",
         vmess(QStringLiteral(R"({"add":"%1","id":"%2","net":"ws","tls":"none"})").arg(kHost, kUuid).toUtf8()),
         QStringLiteral(
             "Non-TLS VMess link rejected (tls=\"none\") \u2014 the iOS packet-tunnel always negotiates TLS. Use tls=tls in the link or fix the source.")},
    });
}

TEST(ShareLinkTest, VlessLinks)
{
    // Ends after the host, so each case appends its own port, query or fragment, and the bare form
    // exercises the defaults.
    const QString base = QStringLiteral("vless://%1@%2").arg(kUuid, kHost);
    // The type matches in any case and alpn items are trimmed, so "h2,%20http/1.1" gives two clean
    // names. An sni that is present but empty is kept, while a missing one becomes the host. The
    // list "h2,," yields three items, the last two empty. In the first link, arg fills the lowest
    // marker, %1, and leaves %20 and %9D of the percent-encoding alone.
    expectValid({
        {"reality with every part",
         base
             + QStringLiteral(
                   ":8443?type=TCP&security=reality&pbk=%1&sid=ab12&sni=www.example.com&flow=xtls-rprx-vision&alpn=h2,%20http/1.1&fp=chrome#%E6%9D%B1%E4%BA%AC")
                   .arg(kKey),
         VpnProtocolKind::vless,
         QString::fromUtf8("\u6771\u4eac"),
         {.host = kHost,
          .port = 8443,
          .sni = "www.example.com",
          .alpn = QStringList{"h2", "http/1.1"},
          .uuid = kUuid,
          .flow = "xtls-rprx-vision",
          .publicKey = kKey,
          .shortId = "ab12"}},
        {"defaults: port 443, tls, host as sni",
         base,
         VpnProtocolKind::vless,
         "",
         {.host = kHost, .port = 443, .sni = kHost, .uuid = kUuid}},
        {"port 0 means 443, empty sni stays empty, empty alpn items kept",
         base + QStringLiteral(":0?sni=&alpn=h2,,#"),
         VpnProtocolKind::vless,
         "",
         {.host = kHost, .port = 443, .sni = "", .alpn = QStringList{"h2", "", ""}.mid(0, 3), .uuid = kUuid}},
        {"tls link with a pbk keeps it",
         base + QStringLiteral("?security=tls&pbk=%1").arg(kKey),
         VpnProtocolKind::vless,
         "",
         {.host = kHost, .port = 443, .sni = kHost, .uuid = kUuid, .publicKey = kKey}},
        {"undecodable fragment stays as written",
         base + QStringLiteral("#50%zz"),
         VpnProtocolKind::vless,
         "50%zz",
         {.host = kHost, .port = 443, .sni = kHost, .uuid = kUuid}},
    });

    // The names xhttp and splithttp share one message, and other transports are quoted in lower
    // case, so "WS" appears as "ws". An empty pbk is treated like a missing one, because reality
    // cannot work without the key.
    expectErrors({
        {"no userinfo", QStringLiteral("vless://%1:443").arg(kHost), "vless URI malformed: <redacted scheme=vless>"},
        {"bad port", base + QStringLiteral(":44x3"), "vless URI malformed: <redacted scheme=vless>"},
        {"xhttp", base + QStringLiteral("?type=xhttp"),
         "VLESS \"xhttp\" transport is not supported. Use a REALITY server over TCP (flow=xtls-rprx-vision)."},
        {"splithttp", base + QStringLiteral("?type=splithttp"),
         "VLESS \"xhttp\" transport is not supported. Use a REALITY server over TCP (flow=xtls-rprx-vision)."},
        {"ws transport", base + QStringLiteral("?type=WS"),
         QStringLiteral("Unsupported VLESS transport \"type=ws\" \u2014 use type=tcp (REALITY + Vision).")},
        {"no security", base + QStringLiteral("?security=none"),
         QStringLiteral(
             "Unsupported VLESS security \"security=none\" \u2014 use security=tls (standard TLS) or security=reality (XTLS Vision).")},
        {"reality without pbk", base + QStringLiteral("?security=reality"),
         QStringLiteral(
             "VLESS REALITY link is missing the required public-key (pbk) \u2014 connect would silently dial plain TLS instead of REALITY.")},
        {"reality with empty pbk", base + QStringLiteral("?security=reality&pbk="),
         QStringLiteral(
             "VLESS REALITY link is missing the required public-key (pbk) \u2014 connect would silently dial plain TLS instead of REALITY.")},
    });
}

TEST(ShareLinkTest, ShadowsocksLinks)
{
    // Decodes to method, colon and password; the error cases reuse it so that just the host or
    // port is at fault.
    const QString userInfo = ssUserInfo(QStringLiteral("chacha20-ietf-poly1305:") + kPassword);
    // The split is at the first colon, so "aes-256-gcm:a:b" gives the cipher "aes-256-gcm" and the
    // password "a:b". In the first link the two arguments fill %1 and %2, and the %20 of the
    // remark stays for the parser to decode.
    expectValid({
        {"every part",
         QStringLiteral("ss://%1@%2:8388#My%20Server").arg(userInfo, kHost),
         VpnProtocolKind::shadowsocks,
         "My Server",
         {.host = kHost, .port = 8388, .password = kPassword, .cipher = "chacha20-ietf-poly1305"}},
        {"port 443 by default, colon in the password",
         QStringLiteral("ss://%1@%2").arg(ssUserInfo("aes-256-gcm:a:b"), kHost),
         VpnProtocolKind::shadowsocks,
         "",
         {.host = kHost, .port = 443, .password = "a:b", .cipher = "aes-256-gcm"}},
    });
    // User info that does not decode to text with a colon fails at the userinfo stage, and that
    // includes a plain "method:password". Once it splits, an empty host, method or password gives
    // the "missing" error instead.
    expectErrors({
        {"not a URI", QStringLiteral("ss://%1@%2:port").arg(userInfo, kHost),
         "ss URI malformed: <redacted scheme=unknown>"},
        {"plain method:password userinfo", QStringLiteral("ss://aes-256-gcm:%1@%2:8388").arg(kPassword, kHost),
         "ss URI malformed: <redacted scheme=unknown stage=userinfo>"},
        {"no colon after decoding", QStringLiteral("ss://%1@%2").arg(ssUserInfo(kPassword), kHost),
         "ss URI malformed: <redacted scheme=unknown stage=userinfo>"},
        {"empty password", QStringLiteral("ss://%1@%2").arg(ssUserInfo("aes-256-gcm:"), kHost),
         "ss URI missing host/method/password: <redacted scheme=unknown>"},
        {"empty method", QStringLiteral("ss://%1@%2").arg(ssUserInfo(QStringLiteral(":") + kPassword), kHost),
         "ss URI missing host/method/password: <redacted scheme=unknown>"},
        {"empty host", QStringLiteral("ss://%1@:8388").arg(userInfo),
         "ss URI missing host/method/password: <redacted scheme=unknown>"},
    });
}

// The parser splits the decoded value at its first semicolon and does not judge plugin names or
// options; refusing what the core lacks is left to the conversion.
// "obfs-local;obfs=http;obfs-host=cdn.example.org" becomes the plugin "obfs-local" with the rest
// as its options.
TEST(ShareLinkTest, ShadowsocksPluginsAreKeptAsWritten)
{
    const QString base =
        QStringLiteral("ss://%1@%2:8388").arg(ssUserInfo(QStringLiteral("aes-256-gcm:") + kPassword), kHost);
    const struct {
        const char* name;
        QString query;
        std::optional<QString> plugin;
        // Absent is distinct from empty: both "v2ray-plugin" and "v2ray-plugin;" must give no
        // options at all.
        std::optional<QString> options;
    } cases[] = {
        {"obfs-local over http, after a slash",
         QStringLiteral("/?plugin=obfs-local;obfs=http;obfs-host=cdn.example.org"), "obfs-local",
         "obfs=http;obfs-host=cdn.example.org"},
        {"percent-encoded, as most exporters write it",
         QStringLiteral("/?plugin=obfs-local%3Bobfs%3Dtls%3Bobfs-host%3Dwww.bing.com#SS"), "obfs-local",
         "obfs=tls;obfs-host=www.bing.com"},
        {"v2ray-plugin with a flag",
         QStringLiteral("?plugin=v2ray-plugin%3Btls%3Bhost%3Dws.example.org%3Bpath%3D%2Fws"), "v2ray-plugin",
         "tls;host=ws.example.org;path=/ws"},
        {"a plugin without options", QStringLiteral("?plugin=v2ray-plugin"), "v2ray-plugin", std::nullopt},
        {"a plugin with a trailing semicolon", QStringLiteral("?plugin=v2ray-plugin;"), "v2ray-plugin", std::nullopt},
        {"an empty plugin is none", QStringLiteral("?plugin="), std::nullopt, std::nullopt},
        {"no plugin", QString(), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VpnProfile profile = parseVpnUri(base + c.query).profile();
        EXPECT_EQ(profile.plugin, c.plugin);
        EXPECT_EQ(profile.pluginOptions, c.options);
        // The cipher and port are checked again because a slash or query after the port must not
        // disturb the part before it.
        EXPECT_EQ(profile.cipher, QStringLiteral("aes-256-gcm"));
        EXPECT_EQ(profile.port, 8388);
    }
}

// When two names carry the same setting, the first one present decides: ports beats mport, and
// skip-cert-verify=false beats insecure=1. An empty "ports=" still hides "mport=1" and leaves the
// ports unset. Values that cannot be read, such as upmbps=fast or allowInsecure=maybe, are dropped
// without failing the link. The list "alpn=," gives no alpn, where vless would keep empty items,
// and a missing sni is not filled from the host.
TEST(ShareLinkTest, Hysteria2Links)
{
    expectValid({
        {"every part",
         QStringLiteral("hysteria2://") + kPassword + QStringLiteral("%40x@") + kHost
             + QStringLiteral(":9443?obfs=salamander&obfs-password=") + kKey
             + QStringLiteral(
                 "&upmbps=50&downmbps=200&ports=20000-30000&mport=1-2&skip-cert-verify=false&insecure=1&sni=sni.example.org&alpn=h3,%20,h2#HK"),
         VpnProtocolKind::hysteria2,
         "HK",
         {.host = kHost,
          .port = 9443,
          .sni = "sni.example.org",
          .alpn = QStringList{"h3", "h2"},
          .hysteriaPassword = kPassword + "@x",
          .hysteriaObfsType = "salamander",
          .hysteriaObfsPassword = kKey,
          .hysteriaUpMbps = 50,
          .hysteriaDownMbps = 200,
          .hysteriaPorts = "20000-30000",
          .skipCertVerify = false}},
        {"hy2 with only a password and a host",
         QStringLiteral("hy2://%1@%2").arg(kPassword, kHost),
         VpnProtocolKind::hysteria2,
         "",
         {.host = kHost, .port = 443, .hysteriaPassword = kPassword}},
        {"mport, insecure=1, bad integers and empty obfs",
         QStringLiteral("hy2://%1@%2?mport=443,5000-6000&insecure=1&upmbps=fast&obfs=&alpn=,").arg(kPassword, kHost),
         VpnProtocolKind::hysteria2,
         "",
         {.host = kHost,
          .port = 443,
          .hysteriaPassword = kPassword,
          .hysteriaPorts = "443,5000-6000",
          .skipCertVerify = true}},
        {"unrecognised boolean and empty ports",
         QStringLiteral("hy2://%1@%2?allowInsecure=maybe&ports=&mport=1").arg(kPassword, kHost),
         VpnProtocolKind::hysteria2,
         "",
         {.host = kHost, .port = 443, .hysteriaPassword = kPassword}},
    });
    // Both spellings report the scheme as hysteria2. Port 99999 is above the 65535 limit, so the
    // link is refused instead of falling back to 443.
    expectErrors({
        {"no userinfo", QStringLiteral("hysteria2://%1:443").arg(kHost),
         "hysteria2 URI malformed: <redacted scheme=hysteria2>"},
        {"hy2 with a bad port", QStringLiteral("hy2://%1@%2:99999").arg(kPassword, kHost),
         "hysteria2 URI malformed: <redacted scheme=hysteria2>"},
    });
}

// Scheme names are case-sensitive, so "Hy2" is refused although "hy2" parses. The quoted scheme is
// cut to 16 characters, ending at "p" for the alphabet. Text without a scheme is shown as an empty
// name, because it may itself be a pasted password.
TEST(ShareLinkTest, UnknownSchemesShowOnlyTheSchemeAsWritten)
{
    expectErrors({
        {"capital H", QStringLiteral(" Hy2://%1@%2").arg(kPassword, kHost), "Unsupported VPN URI scheme: \"Hy2\""},
        {"trojan", QStringLiteral("trojan://%1@%2").arg(kPassword, kHost), "Unsupported VPN URI scheme: \"trojan\""},
        {"a long scheme is cut", QStringLiteral("abcdefghijklmnopqrstuvwxyz://%1").arg(kPassword),
         "Unsupported VPN URI scheme: \"abcdefghijklmnop\""},
        {"no scheme at all", kPassword, "Unsupported VPN URI scheme: \"\""},
        {"short text", QStringLiteral("abc"), "Unsupported VPN URI scheme: \"\""},
        {"empty", QStringLiteral("   "), "Unsupported VPN URI scheme: \"\""},
    });
}

// The remark becomes the node's name, and the summary shows the link's scheme, "ss", rather than
// the name of the kind.
TEST(ShareLinkTest, NodeFromParsedLink)
{
    const VpnNode node = VpnNode::fromParsedVpnUri(
        parseVpnUri(QStringLiteral("ss://%1@%2:8388#Paris").arg(ssUserInfo("aes-256-gcm:pw"), kHost)));
    EXPECT_EQ(node.toString(), QStringLiteral("VpnNode(ss \u00b7 Paris \u00b7 edge.example.net:8388)"));
    EXPECT_EQ(node.kind(), VpnProtocolKind::shadowsocks);
    EXPECT_EQ(node.withName("Lyon").name(), "Lyon");

    // A link with no address or port still makes a node, with an empty host and port 0, so users
    // of a node have to expect both. The scheme is "vmess" for the grpc kind too.
    const VpnNode bare = VpnNode::fromParsedVpnUri(parseVpnUri(vmess(R"({"net":"grpc","tls":"tls"})")));
    EXPECT_EQ(bare.host(), "");
    EXPECT_EQ(bare.port(), 0);
    EXPECT_EQ(bare.scheme(), "vmess");
    // The converter's messages for unsupported kinds contain names in this form, so changing it
    // changes those errors.
    EXPECT_EQ(toString(VpnProtocolKind::vmessGrpc), "VpnProtocolKind.vmessGrpc");
}

// VmessConfig::parse reports what the payload says and applies no transport or tls rules. The bare
// payload therefore succeeds here with net "tcp" and an empty tls, although parseVpnUri would
// refuse the same link.
TEST(ShareLinkTest, VmessConfigSummary)
{
    const VmessConfig config = VmessConfig::parse(vmess(kWsJson.toUtf8()));
    EXPECT_EQ(config.toString(), QStringLiteral("VmessConfig(Tokyo 1 \u00b7 edge.example.net:8443 \u00b7 ws/tls)"));
    const VmessConfig bare = VmessConfig::parse(vmess(R"({"add":"a.example"})"));
    EXPECT_EQ(bare.ps(), "");
    EXPECT_EQ(bare.port(), 0);
    EXPECT_EQ(bare.net(), "tcp");
    EXPECT_EQ(bare.tls(), "");

    // The scheme is quoted as written, with "//" added back when the link has both slashes;
    // "Vless:/" shows just "Vless:". A bad port does not hide the scheme. The JSON error gives a
    // position instead of the text: the payload is 7 characters, a 36-character id and 2 more, 45
    // bytes in all, so the parser runs out of input at byte 46.
    const ErrorCase cases[] = {
        {"another scheme names only the scheme", QStringLiteral("vless://%1@%2").arg(kUuid, kHost),
         "Not a vmess URL: starts with \"vless://\""},
        {"scheme quoted as written", QStringLiteral("VMESS://%1").arg(kUuid),
         "Not a vmess URL: starts with \"VMESS://\""},
        {"no slashes added", QStringLiteral("vless:%1").arg(kUuid), "Not a vmess URL: starts with \"vless:\""},
        {"one slash kept out", QStringLiteral("Vless:/%1").arg(kUuid), "Not a vmess URL: starts with \"Vless:\""},
        {"a scheme before a bad port", QStringLiteral("vless://%1@%2:99999").arg(kUuid, kHost),
         "Not a vmess URL: starts with \"vless://\""},
        {"no scheme", kPassword, "Not a vmess URL: no URI scheme"},
        {"base64", QStringLiteral("vmess://%1!").arg(kUuid), "vmess base64 decode failed: invalid character"},
        {"json quotes nothing of the payload", vmess(QStringLiteral(R"({"id":"%1",)").arg(kUuid).toUtf8()),
         "vmess JSON decode failed: syntax error at byte 46"},
    };
    // Repeats the loop of expectErrors because that helper calls parseVpnUri, whose messages for
    // the same input differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)VmessConfig::parse(c.link);
            ADD_FAILURE() << "parsed";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
            expectNoSecret(error.message());
        }
    }
}

}  // namespace
}  // namespace korvel::vpn
