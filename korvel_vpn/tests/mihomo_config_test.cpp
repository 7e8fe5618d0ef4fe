#include "desktop/mihomo_config.h"
#include "desktop/private_files.h"
#include "share_link.h"
#include "vpn_errors.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

const QString kSecret = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");

QString vmess(const char* json)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(QByteArray(json).toBase64());
}

QString configFor(const QString& link)
{
    const ParsedVpnUri parsed = parseVpnUri(link);
    return MihomoConfigBuilder::toYamlText(
        MihomoConfigBuilder::build(singboxOutboundFromProfile(parsed.kind(), parsed.profile()), kSecret));
}

QString golden(const char* name)
{
    QFile file(QStringLiteral(KORVEL_VPN_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll()).trimmed();
}

TEST(MihomoConfigTest, EachLinkKindMatchesItsGoldenDocument)
{
    const struct {
        const char* golden;
        QString link;
    } cases[] = {
        {"vmess_ws.json",
         vmess(
             R"({"add":"ws.example.net","port":"443","id":"uuid-ws","net":"ws","tls":"tls","sni":"sni.example.org","ps":"WS"})")},
        {"vmess_ws_bare.json", vmess(R"({"add":"ws.example.net","port":443,"id":"uuid-ws","net":"ws","tls":"tls"})")},
        {"vmess_grpc.json",
         vmess(
             R"({"add":"grpc.example.net","port":"8443","id":"uuid-grpc","net":"grpc","tls":"tls","sni":"sni.example.org","path":"svc-name"})")},
        {"vless_reality.json",
         QStringLiteral(
             "vless://uuid-vless@vless.example.net:443?security=reality&pbk=PUBKEY&sid=ab12&sni=www.example.com&flow=xtls-rprx-vision#R")},
        {"vless_tls.json", QStringLiteral("vless://uuid-vless@vless.example.net?sni=tls.example.com")},
        {"shadowsocks.json",
         QStringLiteral("ss://") + QString::fromLatin1(QByteArray("aes-256-gcm:pa ss").toBase64())
             + QStringLiteral("@ss.example.net:8388#SS")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString text = configFor(c.link);
        EXPECT_EQ(text, golden(c.golden));
        // The text reads back as the same document, order included.
        EXPECT_EQ(QString::fromStdString(Json::parse(text.toStdString()).dump(2)), text);
    }
}

TEST(MihomoConfigTest, KindsTheDesktopCannotRunAreFormatErrors)
{
    const struct {
        VpnProtocolKind kind;
        const char* message;
    } cases[] = {
        {VpnProtocolKind::hysteria2, "desktop mihomo: unsupported kind VpnProtocolKind.hysteria2"},
        {VpnProtocolKind::wireguard, "desktop mihomo: unsupported kind VpnProtocolKind.wireguard"},
        {VpnProtocolKind::ikev2, "desktop mihomo: unsupported kind VpnProtocolKind.ikev2"},
    };
    for (const auto& c : cases) {
        try {
            (void)singboxOutboundFromProfile(c.kind, VpnProfile{.host = "h", .port = 1});
            ADD_FAILURE() << c.message;
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

TEST(MihomoConfigTest, ControlCharactersNeverReachTheConfiguration)
{
    const struct {
        const char* name;
        VpnProtocolKind kind;
        VpnProfile profile;
        const char* message;
    } cases[] = {
        {"DEL in a vless id",
         VpnProtocolKind::vless,
         {.host = "h", .port = 1, .uuid = QStringLiteral("abc\x7f")},
         "server link has a control character in id"},
        {"C1 in a vless id",
         VpnProtocolKind::vless,
         {.host = "h", .port = 1, .uuid = QStringLiteral("abc\u0085def")},
         "server link has a control character in id"},
        {"NUL in a host",
         VpnProtocolKind::shadowsocks,
         {.host = QStringLiteral("h") + QChar(0) + QStringLiteral("x"),
          .port = 1,
          .password = "p",
          .cipher = "aes-256-gcm"},
         "server link has a control character in host"},
        {"line feed in a password",
         VpnProtocolKind::shadowsocks,
         {.host = "h", .port = 1, .password = QStringLiteral("p\nq"), .cipher = "aes-256-gcm"},
         "server link has a control character in password"},
        {"C1 in a ws path",
         VpnProtocolKind::vmessWs,
         {.host = "h", .port = 1, .uuid = "u", .transportPath = QStringLiteral("/\u009b")},
         "server link has a control character in path"},
        {"DEL in a reality key",
         VpnProtocolKind::vless,
         {.host = "h", .port = 1, .uuid = "u", .publicKey = QStringLiteral("k\x7f")},
         "server link has a control character in pbk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)singboxOutboundFromProfile(c.kind, c.profile);
            ADD_FAILURE() << "converted";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // The share link itself: what the parser accepts fails conversion with the same error.
    const ParsedVpnUri parsed = parseVpnUri(QStringLiteral("vless://abc%1def@h.example:443").arg(QChar(0x7f)));
    EXPECT_THROW((void)singboxOutboundFromProfile(parsed.kind(), parsed.profile()), FormatException);
}

TEST(MihomoConfigTest, ConverterReadsGenericOutbounds)
{
    const struct {
        const char* name;
        Json outbound;
        std::optional<Json> entry;
        QString message;
    } cases[] = {
        {"trojan with an unknown transport and no tls",
         Json::parse(
             R"({"server":"t.example","server_port":443,"type":"trojan","password":"pw","transport":{"type":"quic"},"tls":{"enabled":false}})"),
         Json::parse(R"({"name":"proxy","server":"t.example","port":443,"type":"trojan","password":"pw"})"),
         {}},
        {"vmess alter id and insecure tls",
         Json::parse(
             R"({"tag":"x","server":"v.example","server_port":1,"type":"vmess","uuid":"u","alter_id":2,"transport":{"type":"WS"},"tls":{"enabled":true,"insecure":true}})"),
         Json::parse(
             R"({"name":"x","server":"v.example","port":1,"type":"vmess","uuid":"u","alterId":2,"cipher":"auto","network":"ws","ws-opts":{"path":"/"},"tls":true,"skip-cert-verify":true})"),
         {}},
        {"null server",
         Json::parse(R"({"server":null,"server_port":1,"type":"vmess"})"),
         {},
         "outbound missing server/server_port"},
        {"no port", Json::parse(R"({"server":"s","type":"vmess"})"), {}, "outbound missing server/server_port"},
        {"no uuid", Json::parse(R"({"server":"s","server_port":1,"type":"vless"})"), {}, "outbound missing uuid"},
        {"no method",
         Json::parse(R"({"server":"s","server_port":1,"type":"shadowsocks","password":"p"})"),
         {},
         "outbound missing method"},
        {"no password",
         Json::parse(R"({"server":"s","server_port":1,"type":"trojan"})"),
         {},
         "outbound missing password"},
        {"no type", Json::parse(R"({"server":"s","server_port":1})"), {}, "unsupported sing-box outbound type: null"},
        {"other type",
         Json::parse(R"({"server":"s","server_port":1,"type":"tuic"})"),
         {},
         "unsupported sing-box outbound type: tuic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Json entry = MihomoProxyConverter::fromSingboxOutbound(c.outbound);
            ASSERT_TRUE(c.entry.has_value());
            EXPECT_EQ(entry.dump(), c.entry->dump());
        } catch (const FormatException& error) {
            EXPECT_FALSE(c.entry.has_value());
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode;
}

TEST(MihomoConfigTest, ConfigurationIsPrivateAndNeverFollowsALink)
{
    QTemporaryDir root;
    const QString folder = root.filePath("run/korvel-mihomo");
    ensurePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);

    // A link planted where the file goes is replaced, and its target stays untouched.
    const QString target = root.filePath("victim");
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    victim.close();
    const QString config = folder + "/config.yaml";
    ASSERT_TRUE(QFile::link(target, config));

    writePrivateFile(config, "{\"secret\": \"s\"}");
    EXPECT_TRUE(S_ISREG(modeOf(config)));
    EXPECT_EQ(modeOf(config) & 07777, 0600u);
    QFile written(config);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "{\"secret\": \"s\"}");
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // A folder that grew looser permissions is tightened again; a link in the folder's place is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ensurePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);
    const QString linked = root.filePath("run/linked");
    ASSERT_TRUE(QFile::link(root.path(), linked));
    EXPECT_THROW(ensurePrivateFolder(linked), FileException);
    EXPECT_THROW(writePrivateFile(root.filePath("missing/config.yaml"), "x"), FileException);
}

}  // namespace
}  // namespace korvel::vpn
