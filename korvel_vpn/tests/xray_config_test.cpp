#include "vpn_errors.h"
#include "xray/xray_config.h"
#include "xray/xray_outbound.h"

#include "test_support.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

QString base64(const QString& text, QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    return QString::fromLatin1(text.toUtf8().toBase64(options));
}

TEST(XrayConfigTest, EverySchemeBecomesItsProxyOutbound)
{
    const struct {
        const char* name;
        QString link;
        const char* outbound;
    } cases[] =
        {
            {"vmess over ws",
             QStringLiteral("vmess://")
                 + base64(
                     QStringLiteral(
                         R"({"add":"%1","port":"8443","id":"%2","net":"ws","tls":"tls","sni":"sni.test","path":"/ray","host":"cdn.test"})")
                         .arg(kHost, kUuid)),
             R"({"tag":"proxy","protocol":"vmess","settings":{"vnext":[{"address":"edge.example.net","port":8443,"users":[{"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","alterId":0,"security":"auto"}]}]},"streamSettings":{"network":"ws","security":"tls","tlsSettings":{"serverName":"sni.test"},"wsSettings":{"path":"/ray","headers":{"Host":"cdn.test"}}}})"},
            {"vmess over grpc",
             QStringLiteral("vmess://")
                 + base64(QStringLiteral(R"({"add":"%1","port":443,"id":"%2","net":"grpc","tls":"tls","path":"svc"})")
                              .arg(kHost, kUuid)),
             R"({"tag":"proxy","protocol":"vmess","settings":{"vnext":[{"address":"edge.example.net","port":443,"users":[{"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","alterId":0,"security":"auto"}]}]},"streamSettings":{"network":"grpc","security":"tls","tlsSettings":{"serverName":"edge.example.net","alpn":["h2"]},"grpcSettings":{"serviceName":"svc"}}})"},
            {"vless with REALITY",
             QStringLiteral(
                 "vless://%1@%2:8443?security=reality&pbk=PUBKEY&sid=ab12&flow=xtls-rprx-vision&sni=www.test#JP")
                 .arg(kUuid, kHost),
             R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"edge.example.net","port":8443,"users":[{"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","encryption":"none","flow":"xtls-rprx-vision"}]}]},"streamSettings":{"network":"tcp","security":"reality","realitySettings":{"serverName":"www.test","fingerprint":"chrome","publicKey":"PUBKEY","shortId":"ab12"}}})"},
            {"vless with TLS", QStringLiteral("vless://%1@%2?alpn=h2,http/1.1").arg(kUuid, kHost),
             R"({"tag":"proxy","protocol":"vless","settings":{"vnext":[{"address":"edge.example.net","port":443,"users":[{"id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","encryption":"none"}]}]},"streamSettings":{"network":"tcp","security":"tls","tlsSettings":{"serverName":"edge.example.net","alpn":["h2","http/1.1"]}}})"},
            {"shadowsocks",
             QStringLiteral("ss://%1@%2:8388#SS").arg(base64(QStringLiteral("aes-256-gcm:") + kPassword), kHost),
             R"({"tag":"proxy","protocol":"shadowsocks","settings":{"servers":[{"address":"edge.example.net","port":8388,"method":"aes-256-gcm","password":"s3cr3t-Pass"}]}})"},
            {"trojan with defaults", QStringLiteral("trojan://%1@%2").arg(kPassword, kHost),
             R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"edge.example.net","port":443,"password":"s3cr3t-Pass"}]},"streamSettings":{"network":"tcp","security":"tls","tlsSettings":{"serverName":"edge.example.net"}}})"},
            {"trojan over ws, insecure, with an encoded password",
             QStringLiteral("trojan://p%40ss@%1:8443?type=ws&path=%2Fws&host=cdn.test&peer=sni.test&allowInsecure=1#T")
                 .arg(kHost),
             R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"edge.example.net","port":8443,"password":"p@ss"}]},"streamSettings":{"network":"ws","security":"tls","tlsSettings":{"serverName":"sni.test","allowInsecure":true},"wsSettings":{"path":"/ws","headers":{"Host":"cdn.test"}}}})"},
            {"trojan over grpc without TLS", QStringLiteral("trojan://%1@%2:80?type=grpc&serviceName=tun&security=none").arg(kPassword, kHost), R"({"tag":"proxy","protocol":"trojan","settings":{"servers":[{"address":"edge.example.net","port":80,"password":"s3cr3t-Pass"}]},"streamSettings":{"network":"grpc","security":"none","grpcSettings":{"serviceName":"tun"}}})"},
            {"socks without a user", QStringLiteral("socks://%1:1081").arg(kHost),
             R"({"tag":"proxy","protocol":"socks","settings":{"servers":[{"address":"edge.example.net","port":1081}]}})"},
            {"socks with a base64 user and the default port",
             QStringLiteral("socks://%1@%2#S").arg(base64(QStringLiteral("alice:") + kPassword), kHost),
             R"({"tag":"proxy","protocol":"socks","settings":{"servers":[{"address":"edge.example.net","port":1080,"users":[{"user":"alice","pass":"s3cr3t-Pass"}]}]}})"},
            {"socks with a plain user", QStringLiteral("socks://bob:p%3Aw@%1:1080").arg(kHost),
             R"({"tag":"proxy","protocol":"socks","settings":{"servers":[{"address":"edge.example.net","port":1080,"users":[{"user":"bob","pass":"p:w"}]}]}})"},
            {"hysteria2 with every part",
             QStringLiteral(
                 "hysteria2://%1@%2:9443?upmbps=50&downmbps=200&ports=20000-30000&insecure=1&sni=sni.test&alpn=h3#HK")
                 .arg(kPassword, kHost),
             R"({"tag":"proxy","protocol":"hysteria","settings":{"version":2,"address":"edge.example.net","port":9443},"streamSettings":{"network":"hysteria","security":"tls","tlsSettings":{"serverName":"sni.test","alpn":["h3"],"allowInsecure":true},"hysteriaSettings":{"version":2,"auth":"s3cr3t-Pass","up":"50 mbps","down":"200 mbps","udphop":{"port":"20000-30000","interval":30}}}})"},
            {"hy2 with only a password", QStringLiteral("hy2://%1@%2").arg(kPassword, kHost),
             R"({"tag":"proxy","protocol":"hysteria","settings":{"version":2,"address":"edge.example.net","port":443},"streamSettings":{"network":"hysteria","security":"tls","tlsSettings":{},"hysteriaSettings":{"version":2,"auth":"s3cr3t-Pass"}}})"},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xrayOutbound(c.link).dump(), std::string(c.outbound));
    }
}

// The stream settings of a link's outbound, as compact JSON.
std::string streamOf(const QString& link)
{
    return xrayOutbound(link)["streamSettings"].dump();
}

TEST(XrayConfigTest, TheLinksFingerprintAndUncheckedCertificateAreKeptForEveryScheme)
{
    const QString vless = QStringLiteral("vless://%1@%2:443").arg(kUuid, kHost);
    const QString trojan = QStringLiteral("trojan://%1@%2:443").arg(kPassword, kHost);
    const struct {
        const char* name;
        QString link;
        const char* stream;
    } cases[] = {
        {"vless REALITY with its own fingerprint",
         vless + QStringLiteral("?security=reality&pbk=PUBKEY&sid=ab12&sni=www.test&fp=firefox&flow=xtls-rprx-vision"),
         R"({"network":"tcp","security":"reality","realitySettings":{"serverName":"www.test","fingerprint":"firefox","publicKey":"PUBKEY","shortId":"ab12"}})"},
        {"vless REALITY without one imitates chrome; REALITY has no unchecked certificate",
         vless + QStringLiteral("?security=reality&pbk=PUBKEY&sni=www.test&allowInsecure=1"),
         R"({"network":"tcp","security":"reality","realitySettings":{"serverName":"www.test","fingerprint":"chrome","publicKey":"PUBKEY"}})"},
        {"vless TLS with a fingerprint and allowInsecure",
         vless + QStringLiteral("?security=tls&sni=sni.test&fp=chrome&allowInsecure=1&type=tcp"),
         R"({"network":"tcp","security":"tls","tlsSettings":{"serverName":"sni.test","fingerprint":"chrome","allowInsecure":true}})"},
        {"vless TLS with insecure=true", vless + QStringLiteral("?sni=sni.test&insecure=true"),
         R"({"network":"tcp","security":"tls","tlsSettings":{"serverName":"sni.test","allowInsecure":true}})"},
        {"vless TLS with allowInsecure=0 and an empty fingerprint",
         vless + QStringLiteral("?sni=sni.test&allowInsecure=0&fp="),
         R"({"network":"tcp","security":"tls","tlsSettings":{"serverName":"sni.test"}})"},
        {"vmess ws with fp and a JSON true",
         QStringLiteral("vmess://")
             + base64(
                 QStringLiteral(
                     R"({"v":"2","ps":"WS","add":"%1","port":"443","id":"%2","aid":"0","scy":"auto","net":"ws","type":"none","host":"cdn.test","path":"/ws","tls":"tls","sni":"cdn.test","alpn":"","fp":"safari","allowInsecure":true})")
                     .arg(kHost, kUuid)),
         R"({"network":"ws","security":"tls","tlsSettings":{"serverName":"cdn.test","fingerprint":"safari","allowInsecure":true},"wsSettings":{"path":"/ws","headers":{"Host":"cdn.test"}}})"},
        {"vmess grpc with a text \"1\" and an empty fingerprint",
         QStringLiteral("vmess://")
             + base64(
                 QStringLiteral(
                     R"({"add":"%1","port":443,"id":"%2","net":"grpc","tls":"tls","path":"svc","fp":"","allowInsecure":"1"})")
                     .arg(kHost, kUuid)),
         R"({"network":"grpc","security":"tls","tlsSettings":{"serverName":"edge.example.net","alpn":["h2"],"allowInsecure":true},"grpcSettings":{"serviceName":"svc"}})"},
        {"vmess ws without either",
         QStringLiteral("vmess://")
             + base64(QStringLiteral(R"({"add":"%1","port":443,"id":"%2","net":"ws","tls":"tls"})").arg(kHost, kUuid)),
         R"({"network":"ws","security":"tls","tlsSettings":{"serverName":"edge.example.net"},"wsSettings":{"path":"/"}})"},
        {"trojan with a fingerprint and skip-cert-verify",
         trojan + QStringLiteral("?sni=sni.test&fp=edge&skip-cert-verify=1"),
         R"({"network":"tcp","security":"tls","tlsSettings":{"serverName":"sni.test","fingerprint":"edge","allowInsecure":true}})"},
        {"trojan REALITY with its own fingerprint",
         trojan + QStringLiteral("?security=reality&pbk=PUBKEY&sni=www.test&fp=ios"),
         R"({"network":"tcp","security":"reality","realitySettings":{"serverName":"www.test","fingerprint":"ios","publicKey":"PUBKEY"}})"},
        {"hysteria2 with allowInsecure",
         QStringLiteral("hy2://%1@%2?sni=sni.test&allowInsecure=1").arg(kPassword, kHost),
         R"({"network":"hysteria","security":"tls","tlsSettings":{"serverName":"sni.test","allowInsecure":true},"hysteriaSettings":{"version":2,"auth":"s3cr3t-Pass"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(streamOf(c.link), std::string(c.stream));
    }
}

TEST(XrayConfigTest, EmptyAlpnItemsAreLeftOut)
{
    const QString vless = QStringLiteral("vless://%1@%2:443?sni=sni.test&").arg(kUuid, kHost);
    const struct {
        const char* name;
        QString link;
        const char* tls;
    } cases[] = {
        {"vless with an empty alpn", vless + QStringLiteral("alpn="), R"({"serverName":"sni.test"})"},
        {"vless with an empty item between two", vless + QStringLiteral("alpn=h2,,http/1.1"),
         R"({"serverName":"sni.test","alpn":["h2","http/1.1"]})"},
        {"vless with a blank and a trailing comma", vless + QStringLiteral("alpn=h2,%20,"),
         R"({"serverName":"sni.test","alpn":["h2"]})"},
        {"vless with only commas", vless + QStringLiteral("alpn=,,"), R"({"serverName":"sni.test"})"},
        {"trojan with a leading comma", QStringLiteral("trojan://%1@%2?sni=sni.test&alpn=,h2").arg(kPassword, kHost),
         R"({"serverName":"sni.test","alpn":["h2"]})"},
        {"hysteria2 with an empty alpn", QStringLiteral("hy2://%1@%2?sni=sni.test&alpn=").arg(kPassword, kHost),
         R"({"serverName":"sni.test"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xrayOutbound(c.link)["streamSettings"]["tlsSettings"].dump(), std::string(c.tls));
    }
}

TEST(XrayConfigTest, TheDocumentHasItsFiveMembersInOrderWithTwoBlankIndentationAndNoNull)
{
    const QString link = QStringLiteral("trojan://%1@%2").arg(kPassword, kHost);
    const QString text = xrayConfigText(link);
    const Json document = Json::parse(text.toStdString());
    std::vector<std::string> members;
    for (const auto& [key, value] : document.items())
        members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"log", "inbounds", "outbounds", "dns", "routing"}));
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\n  \"log\": {\n    \"loglevel\": \"warning\"\n  },\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("null")));
    EXPECT_EQ(document["outbounds"][0], xrayOutbound(link));
    EXPECT_EQ(document["outbounds"][1]["protocol"], "freedom");
    EXPECT_EQ(document["outbounds"][2]["protocol"], "blackhole");
    EXPECT_EQ(document["inbounds"][0]["protocol"], "socks");
    EXPECT_EQ(document["inbounds"][0]["listen"], "127.0.0.1");
}

TEST(XrayConfigTest, OtherSchemesAndUnreadableLinksFailWithoutRepeatingTheirSecrets)
{
    const struct {
        const char* name;
        QString link;
        const char* message;
    } cases[] = {
        {"wireguard", QStringLiteral("wireguard://%1@%2:51820").arg(kPassword, kHost),
         "Unsupported VPN URI scheme: \"wireguard\""},
        {"socks5 is not socks", QStringLiteral("socks5://%1").arg(kHost), "Unsupported VPN URI scheme: \"socks5\""},
        {"capital T", QStringLiteral("Trojan://%1@%2").arg(kPassword, kHost), "Unsupported VPN URI scheme: \"Trojan\""},
        {"http", QStringLiteral("https://%1/sub").arg(kHost), "Unsupported VPN URI scheme: \"https\""},
        {"trojan without a password", QStringLiteral("trojan://%1:443").arg(kHost),
         "trojan URI malformed: <redacted scheme=trojan>"},
        {"trojan over xhttp", QStringLiteral("trojan://%1@%2?type=xhttp").arg(kPassword, kHost),
         "Unsupported trojan transport \"type=xhttp\" \u2014 use type=tcp, ws or grpc."},
        {"trojan REALITY without a key", QStringLiteral("trojan://%1@%2?security=reality").arg(kPassword, kHost),
         "trojan REALITY link is missing the required public-key (pbk)."},
        {"socks with a user but no password", QStringLiteral("socks://%1@%2").arg(base64(kPassword), kHost),
         "socks URI malformed: <redacted scheme=unknown stage=userinfo>"},
        {"socks without a host", QStringLiteral("socks://%1@:1080").arg(kPassword),
         "socks URI malformed: <redacted scheme=unknown>"},
        {"hysteria2 with obfuscation",
         QStringLiteral("hy2://%1@%2?obfs=salamander&obfs-password=x").arg(kPassword, kHost),
         "hysteria obfuscation has no XRay form."},
        {"hysteria version 1, which XRay does not run",
         QStringLiteral("hysteria://%1:36712?protocol=udp&auth=%2&peer=sni.test&insecure=1&upmbps=10&downmbps=40")
             .arg(kHost, kPassword),
         "Unsupported VPN URI scheme: \"hysteria\""},
        {"hy, version 1 too", QStringLiteral("hy://%1@%2:443?mport=1000-2000").arg(kPassword, kHost),
         "Unsupported VPN URI scheme: \"hy\""},
        {"shadowsocks with obfs-local",
         QStringLiteral("ss://%1@%2:8388/?plugin=obfs-local;obfs=http;obfs-host=cdn.test")
             .arg(base64(QStringLiteral("aes-256-gcm:") + kPassword), kHost),
         "shadowsocks plugin has no XRay form."},
        {"shadowsocks with v2ray-plugin, encoded",
         QStringLiteral("ss://%1@%2:443?plugin=v2ray-plugin%3Btls%3Bhost%3Dcdn.test%3Bpath%3D%2Fws#SS")
             .arg(base64(QStringLiteral("chacha20-ietf-poly1305:") + kPassword), kHost),
         "shadowsocks plugin has no XRay form."},
        {"vmess over tcp",
         QStringLiteral("vmess://") + base64(QStringLiteral(R"({"add":"%1","id":"%2","net":"tcp"})").arg(kHost, kUuid)),
         "Unsupported VMess transport \"tcp\" \u2014 only ws and grpc are wired in the iOS provider; rebuild the link "
         "with net=ws or net=grpc, or wait for the tcp/h2/kcp/quic transports to land."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)xrayConfigText(c.link);
            ADD_FAILURE() << "converted";
        } catch (const FormatException& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            for (const QString& secret : {kPassword, kHost, kUuid})
                EXPECT_FALSE(error.message().contains(secret)) << error.message().toStdString();
        }
    }
}

}  // namespace
}  // namespace korvel::vpn
