/*
 * Checks how a server link becomes the proxy configuration for the mihomo core, and how that
 * configuration is kept private on disk. The conversion tests enter at three depths: coreConfigFor
 * takes a whole link and returns document text, singboxOutboundFromProfile takes a kind with a
 * hand-built profile, and MihomoProxyConverter::fromSingboxOutbound takes outbound JSON. They run
 * tables of cases that end either in an exact text or in the exact message of a FormatException.
 * The last test works on a temporary folder and needs its steps in order, since each one builds on
 * what the previous one left on disk.
 */
#include "desktop/mihomo_config.h"
#include "desktop/private_files.h"
#include "share_link.h"
#include "vpn_errors.h"

#include "core_config_support.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

// Encodes with the standard alphabet and padding. The JSON arrives as a C string, so it would end
// at the first NUL byte.
QString vmess(const char* json)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(QByteArray(json).toBase64());
}

// Trimming lets a golden file end with a newline although the converter's text has none. A missing
// file is recorded as a failure but still returns an empty string, because the ASSERT macros
// cannot be used in a function that returns a value.
QString golden(const char* name)
{
    QFile file(QStringLiteral(KORVEL_VPN_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The cases pair variants of a link to pin the defaults: the bare ws link has no sni and a numeric
// port, and the vless tls link has neither a port nor a security parameter. The shadowsocks
// password contains a space, which has to survive decoding and quoting.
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
        const QString text = coreConfigFor(c.link);
        // This compares text, so a change in indentation or key order fails even when the JSON
        // means the same.
        EXPECT_EQ(text, golden(c.golden));
        // The text reads back as the same document, order included.
        EXPECT_EQ(QString::fromStdString(Json::parse(text.toStdString()).dump(2)), text);
    }
}

// The query brings its own leading "?" or "/?" and an optional "#" remark, since nothing is
// inserted after the port. The user info keeps its base64 padding: "aes-256-gcm:" and the
// 11-character password make 23 bytes, which encode to 32 characters ending in one "=".
QString ssLink(const QString& query)
{
    return QStringLiteral("ss://")
        + QString::fromLatin1((QStringLiteral("aes-256-gcm:") + kPassword).toUtf8().toBase64())
        + QStringLiteral("@ss.example.net:8388") + query;
}

// Harmless extras such as fast-open, fastOpen and loglevel are dropped, while mode, host, path,
// tls and mux are carried over. A mux count becomes a boolean: mux=0 gives false and mux=4 gives
// true, and without mux the key is absent. In a path, "\;" and "\=" stand for literal characters,
// so "/a\;b\=c" becomes "/a;b=c" instead of splitting into a second option.
TEST(MihomoConfigTest, ShadowsocksPluginsBecomeTheCoresPluginOptions)
{
    const struct {
        const char* name;
        QString query;
        // A fragment of JSON rather than a whole object; it is spliced in behind the common start
        // of the entry.
        const char* plugin;
    } cases[] = {
        {"obfs-local over http", QStringLiteral("/?plugin=obfs-local;obfs=http;obfs-host=cdn.example.org#SS"),
         R"("plugin":"obfs","plugin-opts":{"mode":"http","host":"cdn.example.org"})"},
        {"simple-obfs over tls, encoded, host first",
         QStringLiteral("/?plugin=simple-obfs%3Bobfs-host%3Dwww.bing.com%3Bobfs%3Dtls"),
         R"("plugin":"obfs","plugin-opts":{"mode":"tls","host":"www.bing.com"})"},
        {"obfs-local without a host, its fast-open left out",
         QStringLiteral("?plugin=obfs-local%3Bobfs%3Dhttp%3Bfast-open"),
         R"("plugin":"obfs","plugin-opts":{"mode":"http"})"},
        {"v2ray-plugin with tls, host and path",
         QStringLiteral("/?plugin=v2ray-plugin%3Btls%3Bhost%3Dws.example.org%3Bpath%3D%2Fws#V2"),
         R"("plugin":"v2ray-plugin","plugin-opts":{"mode":"websocket","host":"ws.example.org","path":"/ws","tls":true})"},
        {"v2ray-plugin in websocket mode without mux, its log level left out",
         QStringLiteral("?plugin=v2ray-plugin;mode=websocket;host=ws.example.org;mux=0;loglevel=none"),
         R"("plugin":"v2ray-plugin","plugin-opts":{"mode":"websocket","host":"ws.example.org","mux":false})"},
        {"v2ray-plugin with a mux count and tls=true", QStringLiteral("?plugin=v2ray-plugin;tls=true;mux=4;fastOpen"),
         R"("plugin":"v2ray-plugin","plugin-opts":{"mode":"websocket","tls":true,"mux":true})"},
        {"an escaped semicolon and equals sign in a path",
         QStringLiteral("?plugin=v2ray-plugin%3Bpath%3D%2Fa%5C%3Bb%5C%3Dc"),
         R"("plugin":"v2ray-plugin","plugin-opts":{"mode":"websocket","path":"/a;b=c"})"},
        {"v2ray-plugin without options", QStringLiteral("?plugin=v2ray-plugin"),
         R"("plugin":"v2ray-plugin","plugin-opts":{"mode":"websocket"})"},
    };
    // The shared start of the entry ends in a comma and is left open, and the comparison below
    // adds the plugin fragment and the closing brace. The password is written out here, so it has
    // to stay equal to kPassword, which ssLink encodes.
    const std::string entry =
        R"({"name":"proxy","server":"ss.example.net","port":8388,"type":"ss","cipher":"aes-256-gcm","password":"s3cr3t-Pass",)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json document = Json::parse(coreConfigFor(ssLink(c.query)).toStdString());
        // Because the whole entry is compared, a stray key fails as surely as a wrong value, and
        // the plugin keys must come last.
        EXPECT_EQ(document["proxies"][0].dump(), entry + c.plugin + "}");
    }
}

// An option that would change how the connection is made has to stop the conversion, because
// dropping it would give a configuration that does not match the server. The message quotes the
// offending plugin, option or value. A bare "tls" counts as a flag, but a bare "host" is an error
// because it needs a value.
TEST(MihomoConfigTest, PluginsAndOptionsTheCoreLacksAreRefusedByName)
{
    const struct {
        const char* query;
        const char* message;
    } cases[] = {
        {"?plugin=ck-client;UID=x;PublicKey=y", "unsupported shadowsocks plugin: ck-client"},
        {"?plugin=xray-plugin;tls;host=ws.example.org", "unsupported shadowsocks plugin: xray-plugin"},
        {"?plugin=obfs-local;obfs-host=cdn.example.org", "obfs-local needs obfs=http or obfs=tls"},
        {"?plugin=obfs-local", "obfs-local needs obfs=http or obfs=tls"},
        {"?plugin=simple-obfs;obfs=websocket", "unsupported simple-obfs obfs: websocket"},
        {"?plugin=obfs-local;obfs=http;obfs-uri=/index.html", "unsupported obfs-local option: obfs-uri"},
        {"?plugin=v2ray-plugin;mode=quic;host=ws.example.org", "unsupported v2ray-plugin mode: quic"},
        {"?plugin=v2ray-plugin;server;host=ws.example.org", "unsupported v2ray-plugin option: server"},
        {"?plugin=v2ray-plugin;tls;certRaw=MIIB", "unsupported v2ray-plugin option: certRaw"},
        {"?plugin=v2ray-plugin;mux=lots", "unsupported v2ray-plugin mux: lots"},
        {"?plugin=v2ray-plugin;tls;host", "v2ray-plugin option host needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        try {
            (void)coreConfigFor(ssLink(QString::fromLatin1(c.query)));
            // Reached when the conversion did not throw. An exception of another type is not
            // caught below, so it fails the test as well.
            ADD_FAILURE() << "converted";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            // The password sits in the same link as the refused plugin, so an error that quoted
            // the link would leak it.
            EXPECT_FALSE(error.message().contains(kPassword));
        }
    }
}

// The profile is built by hand to reach the converter without the link parser. That matters for
// hysteria2, whose links parseVpnUri accepts, so the refusal has to come from this stage.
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
        // Host and port are filled in so that the kind is the one thing left to object to.
        try {
            (void)singboxOutboundFromProfile(c.kind, VpnProfile{.host = "h", .port = 1});
            ADD_FAILURE() << c.message;
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

// The cases cover a NUL and a line feed from the low range, DEL, and two characters of the C1
// range, U+0085 and U+009B. Errors name the field as the link does, so uuid is reported as "id",
// publicKey as "pbk" and transportPath as "path".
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
    // Parsing happens before this statement, so a parser that threw would fail the test instead of
    // satisfying the expectation.
    EXPECT_THROW((void)singboxOutboundFromProfile(parsed.kind(), parsed.profile()), FormatException);
}

// The first two cases pin the defaults. Without a tag the entry is named "proxy", a ws transport
// without a path gets "/", an unknown transport is left out, and disabled tls adds no key. The
// transport type matches in any case, as "WS" shows. A null server counts as a missing one, and a
// missing type is reported as "null".
TEST(MihomoConfigTest, ConverterReadsGenericOutbounds)
{
    const struct {
        const char* name;
        Json outbound;
        // Empty means the conversion must throw with the message below; otherwise the message is
        // unused.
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
            // Guards the dereference on the next line. If a case that should fail converts
            // instead, this leaves the test and the remaining cases do not run.
            ASSERT_TRUE(c.entry.has_value());
            EXPECT_EQ(entry.dump(), c.entry->dump());
        } catch (const FormatException& error) {
            // Catches the opposite mix-up, an error where an entry was expected.
            EXPECT_FALSE(c.entry.has_value());
            EXPECT_EQ(error.message(), c.message);
        }
    }
}

// Uses lstat so that a symbolic link reports its own type instead of its target's. The result
// carries the file type bits too, so callers either mask with 07777 or test the type. If the call
// fails, the zeroed status gives 0.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode;
}

TEST(MihomoConfigTest, ConfigurationIsPrivateAndNeverFollowsALink)
{
    QTemporaryDir root;
    // The "run" level does not exist yet, so the call below has to create the parent as well.
    const QString folder = root.filePath("run/korvel-mihomo");
    ensurePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);

    // A link planted where the file goes is replaced, and its target stays untouched.
    const QString target = root.filePath("victim");
    QFile victim(target);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep");
    // Closing flushes the text to disk before the link is planted, and lets the same object be
    // reopened later to read what is there.
    victim.close();
    const QString config = folder + "/config.yaml";
    ASSERT_TRUE(QFile::link(target, config));

    writePrivateFile(config, "{\"secret\": \"s\"}");
    // A write through the link would leave a link here, which lstat would report as such.
    EXPECT_TRUE(S_ISREG(modeOf(config)));
    EXPECT_EQ(modeOf(config) & 07777, 0600u);
    QFile written(config);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "{\"secret\": \"s\"}");
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "keep");
    // One entry means the write left no second visible file beside config.yaml.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

    // A folder that grew looser permissions is tightened again; a link in the folder's place is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ensurePrivateFolder(folder);
    EXPECT_EQ(modeOf(folder) & 07777, 0700u);
    // The link points to a real directory, so following it would succeed; the exception shows that
    // the link itself is what gets refused.
    const QString linked = root.filePath("run/linked");
    ASSERT_TRUE(QFile::link(root.path(), linked));
    EXPECT_THROW(ensurePrivateFolder(linked), FileException);
    // The writer does not create folders, so ensurePrivateFolder has to run before it.
    EXPECT_THROW(writePrivateFile(root.filePath("missing/config.yaml"), "x"), FileException);
}

}  // namespace
}  // namespace korvel::vpn
