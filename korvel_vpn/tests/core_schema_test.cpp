// The core's configuration for real-world share links, checked against the core's published JSON
// schema by Debian's python3-jsonschema: a member renamed, misspelt or of the wrong type fails here
// rather than at a user's connect.
#include "core_config_support.h"
#include "test_support.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

// An exitCode of -1 means the checker did not run to a normal end, which keeps it apart from the 0
// and 1 that the tests expect.
struct SchemaCheck {
    int exitCode = -1;
    QString output;
};

// Runs the checker on the files; every line of its output names a file, a place and the fault.
SchemaCheck checkAgainstCoreSchema(const QStringList& files)
{
    QProcess checker;
    // With both channels merged, a Python traceback on stderr lands in the output that the
    // assertions print, and it also breaks the check for empty output.
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QStringLiteral(KORVEL_SCHEMA_PYTHON),
                  QStringList{QStringLiteral(KORVEL_VPN_SCHEMA_CHECK),
                              QStringLiteral(KORVEL_VPN_TEST_DATA "/core_schema/meta-json-schema.json")}
                      + files);
    // This also returns false when the interpreter could not be started, and errorString tells
    // that from a timeout. The 60 s cover one run over all the files together.
    if (!checker.waitForFinished(60'000))
        return {-1, QStringLiteral("the checker did not finish: ") + checker.errorString()};
    // The exit code means something only after a normal exit, so a crashed checker is reported as
    // -1.
    return {checker.exitStatus() == QProcess::NormalExit ? checker.exitCode() : -1,
            QString::fromUtf8(checker.readAll())};
}

QString writeDocument(const QTemporaryDir& folder, const QString& name, const QString& text)
{
    const QString path = folder.filePath(name + QStringLiteral(".json"));
    QFile file(path);
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and so cannot stand in
    // a function that returns a QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
    // The file object is destroyed on return, which flushes and closes the file, so the checker
    // later reads the whole document.
    return path;
}

// Builds the userinfo of an ss link from "method:password". The URL-safe alphabet without padding
// keeps "+", "/" and "=" out of the link, where "/" would end the authority part.
QString encoded(const char* text)
{
    return QString::fromLatin1(
        QByteArray(text).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A vmess link carries its whole JSON as base64, here in the standard alphabet with padding,
// unlike the userinfo that encoded() makes.
QString vmessOf(const QString& json)
{
    return QStringLiteral("vmess://") + QString::fromLatin1(json.toUtf8().toBase64());
}

TEST(CoreSchemaTest, TheConfigurationOfEveryLinkShapeIsOneTheCoreSchemaAccepts)
{
    // The names serve as file names, so they must stay unique or one document would overwrite
    // another. The links vary what real ones vary: a port as text or as a number, an empty item in
    // the alpn list, an IPv6 host, a password that itself contains a colon, and plugin options
    // written plainly or percent-encoded.
    const struct {
        const char* name;
        QString link;
    } cases[] = {
        {"vmess_ws_cdn",
         vmessOf(
             QStringLiteral(
                 R"({"v":"2","ps":"US 1","add":"104.16.1.1","port":"443","id":"%1","aid":"0","scy":"auto","net":"ws","type":"none","host":"cdn.example.org","path":"/ray?ed=2048","tls":"tls","sni":"cdn.example.org","alpn":"h2,http/1.1","fp":"chrome"})")
                 .arg(kUuid))},
        {"vmess_ws_bare",
         vmessOf(QStringLiteral(R"({"add":"%1","port":8080,"id":"%2","net":"ws","tls":"tls"})").arg(kHost, kUuid))},
        {"vmess_grpc",
         vmessOf(
             QStringLiteral(
                 R"({"v":"2","ps":"grpc","add":"%1","port":"2053","id":"%2","net":"grpc","path":"grpc-svc","tls":"tls","sni":"sni.example.org"})")
                 .arg(kHost, kUuid))},
        {"vless_reality_vision",
         QStringLiteral(
             "vless://%1@%2:443?encryption=none&flow=xtls-rprx-vision&security=reality&sni=www.microsoft.com&fp=chrome&pbk=%3&sid=6ba85179e30d4fc2&type=tcp&headerType=none#NL")
             .arg(kUuid, kHost, kKey)},
        {"vless_reality_without_sid",
         QStringLiteral("vless://%1@%2:8443?security=reality&pbk=%3&sni=www.apple.com").arg(kUuid, kHost, kKey)},
        {"vless_tls_alpn_insecure",
         QStringLiteral(
             "vless://%1@%2:443?security=tls&sni=tls.example.org&alpn=h2,,http/1.1&allowInsecure=1&fp=firefox")
             .arg(kUuid, kHost)},
        {"vless_ipv6", QStringLiteral("vless://%1@[2001:db8::1]:443?sni=v6.example.org#v6").arg(kUuid)},
        {"ss_aead", QStringLiteral("ss://%1@%2:8388#SS").arg(encoded("aes-256-gcm:s3cr3t-Pass"), kHost)},
        {"ss_chacha", QStringLiteral("ss://%1@%2:443").arg(encoded("chacha20-ietf-poly1305:p@ss:w0rd"), kHost)},
        {"ss_2022",
         QStringLiteral("ss://%1@%2:8388").arg(encoded("2022-blake3-aes-128-gcm:AAAAAAAAAAAAAAAAAAAAAA=="), kHost)},
        {"ss_obfs_http",
         QStringLiteral("ss://%1@%2:8388/?plugin=obfs-local;obfs=http;obfs-host=cdn.example.org#obfs")
             .arg(encoded("aes-128-gcm:s3cr3t-Pass"), kHost)},
        {"ss_obfs_tls_encoded",
         QStringLiteral("ss://%1@%2:443/?plugin=simple-obfs%3Bobfs%3Dtls%3Bobfs-host%3Dwww.bing.com")
             .arg(encoded("chacha20-ietf-poly1305:s3cr3t-Pass"), kHost)},
        {"ss_v2ray_plugin_tls",
         QStringLiteral("ss://%1@%2:443/?plugin=v2ray-plugin%3Btls%3Bhost%3Dws.example.org%3Bpath%3D%2Fws%3Bmux%3D0")
             .arg(encoded("aes-256-gcm:s3cr3t-Pass"), kHost)},
        {"ss_v2ray_plugin_plain",
         QStringLiteral("ss://%1@%2:80?plugin=v2ray-plugin;mode=websocket;host=ws.example.org;loglevel=none")
             .arg(encoded("aes-256-gcm:s3cr3t-Pass"), kHost)},
    };
    // Has to outlive the checker's run, since the folder and the documents in it are deleted with
    // this object.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const auto& c : cases)
        files.append(writeDocument(folder, QLatin1String(c.name), coreConfigFor(c.link)));
    const SchemaCheck check = checkAgainstCoreSchema(files);
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // Checked besides the exit code, so that a warning printed by an otherwise successful run
    // fails the test too.
    EXPECT_EQ(check.output, QString());
}

// The counterpart of the test above: it shows that a passing check means something, by damaging a
// good document in one place per case and expecting that very place to be named.
TEST(CoreSchemaTest, TheCheckFailsAMemberRenamedOrOfTheWrongType)
{
    // A link with a plugin is needed here, because three of the changes work on the proxy's
    // "plugin" and "plugin-opts" members.
    const QString link = QStringLiteral("ss://%1@%2:8388/?plugin=obfs-local;obfs=http;obfs-host=cdn.example.org")
                             .arg(encoded("aes-256-gcm:s3cr3t-Pass"), kHost);
    // The configuration text has to be valid JSON as well, since parse throws on anything else.
    const Json written = Json::parse(coreConfigFor(link).toStdString());
    const struct {
        const char* name;
        std::function<void(Json&)> change;
        // Only the start of the expected message, so that the checker may go on with its own
        // wording. Two of the faults stop right after the place and its colon.
        const char* fault;
    } cases[] = {
        {"renamed_plugin_options",
         [](Json& d) {
             Json& proxy = d["proxies"][0];
             // The options keep their value and only their name changes, so the name is the one
             // thing the checker can object to.
             proxy["plugin-opt"] = proxy["plugin-opts"];
             proxy.erase("plugin-opts");
         },
         "$.proxies[0].plugin-opt: not a member the schema names here"},
        {"the_plugin_as_the_link_names_it", [](Json& d) { d["proxies"][0]["plugin"] = "obfs-local"; },
         "$.proxies[0].plugin: 'obfs-local' is not one of"},
        {"a_misspelt_option", [](Json& d) { d["proxies"][0]["plugin-opts"]["obfs-host"] = "cdn.example.org"; },
         "$.proxies[0].plugin-opts.obfs-host: not a member the schema names here"},
        {"a_text_for_a_switch", [](Json& d) { d["tun"]["auto-route"] = "on"; }, "$.tun.auto-route: "},
        {"a_port_out_of_range", [](Json& d) { d["proxies"][0]["port"] = 70000; }, "$.proxies[0].port: "},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const auto& c : cases) {
        // Each case changes its own copy. On a shared document the changes would pile up, and the
        // second file would already hold two faults.
        Json document = written;
        c.change(document);
        files.append(writeDocument(folder, QLatin1String(c.name), QString::fromStdString(document.dump(2))));
    }
    const SchemaCheck check = checkAgainstCoreSchema(files);
    // 1 is the checker's answer for faults found; -1 would mean that it never got to judge the
    // files.
    EXPECT_EQ(check.exitCode, 1) << check.output.toStdString();
    const QStringList lines = check.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One changed member must give one line, so five cases give five lines. It is an ASSERT
    // because the loop below indexes the lines by case number.
    ASSERT_EQ(lines.size(), std::size(cases)) << check.output.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Lines are matched by position, so the checker must report the files in the order it was
        // given them. A matching line starts with the file's path, then for example ":
        // $.proxies[0].port: ".
        EXPECT_TRUE(
            lines[qsizetype(i)].startsWith(files[qsizetype(i)] + QStringLiteral(": ") + QLatin1String(cases[i].fault)))
            << lines[qsizetype(i)].toStdString();
    }
}

}  // namespace
}  // namespace korvel::vpn
