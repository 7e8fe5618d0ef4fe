#include "diagnostics/vpn_node_summary.h"
#include "diagnostics/vpn_system_probe.h"
#include "share_link.h"

#include "desktop_test_support.h"
#include "test_support.h"

#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;

std::optional<ParsedVpnUri> tryParse(const QString& link)
{
    try {
        return parseVpnUri(link);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

TEST(VpnDiagnosticsTest, NodeSummaryNamesWhatWasFoundButNoSecret)
{
    const QString longFp(40, QChar('f'));
    const QString reality =
        QStringLiteral("vless://%1@r.example.net:8443?security=reality&pbk=%2&sid=ab12&fp=%3&type=tcp#Tokyo")
            .arg(kUuid, kKey, longFp);
    const QString vmessLink =
        QStringLiteral("vmess://")
        + QString::fromLatin1(
            QByteArray(
                R"({"add":"v.example.net","port":"443","id":"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0","net":"grpc","tls":"tls"})")
                .toBase64());
    const QString oldShadowsocks = QStringLiteral("ss://")
        + QString::fromLatin1(QStringLiteral("aes-256-gcm:%1@s.example.net:8388").arg(kKey).toUtf8().toBase64());
    const QString longAlpn = QStringLiteral("vless://%1@a.example.net?alpn=h2,http/1.1,%2").arg(kUuid, kKey);
    // The password percent-encoded in the user-info and plain as a query name and value.
    const QString password = QStringLiteral("hunter2-pass");
    const QString longestName(32, QChar('n'));
    const QString namesAsSecrets = "hysteria2://%68unter2-pass@h.example.net:8443?" + password
        + "=1&obfs=salamander&p%40ss%2Fw0rd=1&" + kKey + "=1&" + longestName
        + "=1&serviceName=a&skip-cert-verify=1&type=" + password;
    const struct {
        const char* name;
        QString link;
        bool parsed;
        QString summary;
    } cases[] = {
        {"vless reality", reality, true,
         "scheme=vless host=r.example.net port=8443 userinfo=yes fragment=yes query_keys=fp,pbk,security,sid,type parse=OK kind=vless "
         "type=tcp security=reality fp=set profile_host=set profile_port=8443 sni=set alpn=- transport_path=- transport_host=- "
         "cipher=- flow=- reality_pbk=set reality_sid=set hy2_obfs=- hy2_obfs_password=- hy2_ports=- skip_cert_verify=-"},
        {"vmess without the parse result is opaque", vmessLink, false,
         "scheme=vmess host=- port=- userinfo=- fragment=- query_keys=-"},
        {"an older whole-base64 shadowsocks link shows only its scheme", oldShadowsocks, false,
         "scheme=ss host=- port=- userinfo=- fragment=- query_keys=-"},
        {"a long ALPN list is bounded", longAlpn, true,
         "scheme=vless host=a.example.net port=443 userinfo=yes fragment=no query_keys=alpn parse=OK kind=vless type=- "
         "security=- fp=- profile_host=set profile_port=443 sni=set alpn=set transport_path=- transport_host=- cipher=- "
         "flow=- reality_pbk=- reality_sid=- hy2_obfs=- hy2_obfs_password=- hy2_ports=- skip_cert_verify=-"},
        {"vmess with the parse result", vmessLink, true,
         "scheme=vmess host=v.example.net port=443 userinfo=no fragment=no query_keys=- parse=OK kind=vmess_grpc type=- "
         "security=- fp=- profile_host=set profile_port=443 sni=set alpn=h2 transport_path=- transport_host=- cipher=- flow=- "
         "reality_pbk=- reality_sid=- hy2_obfs=- hy2_obfs_password=- hy2_ports=- skip_cert_verify=-"},
        {"hysteria2",
         QStringLiteral("hy2://%1@h.example.net?obfs=salamander&obfs-password=%2&insecure=0").arg(kUuid, kKey), true,
         "scheme=hy2 host=h.example.net port=443 userinfo=yes fragment=no query_keys=insecure,obfs,obfs-password parse=OK "
         "kind=hysteria2 type=- security=- fp=- profile_host=set profile_port=443 sni=- alpn=- transport_path=- transport_host=- "
         "cipher=- flow=- reality_pbk=- reality_sid=- hy2_obfs=set hy2_obfs_password=set hy2_ports=- skip_cert_verify=false"},
        {"query names are shown only when they look like names and hold no secret", namesAsSecrets, true,
         "scheme=hysteria2 host=h.example.net port=8443 userinfo=yes fragment=no query_keys=" + longestName
             + ",obfs,serviceName,skip-cert-verify,type,+3 parse=OK kind=hysteria2 type=set security=- fp=- "
               "profile_host=set profile_port=8443 sni=- alpn=- transport_path=- transport_host=- cipher=- flow=- "
               "reality_pbk=- reality_sid=- hy2_obfs=set hy2_obfs_password=- hy2_ports=- skip_cert_verify=true"},
        {"not a link", QStringLiteral("  just some text  "), false,
         "scheme=unknown host=- port=- userinfo=- fragment=- query_keys=-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = c.parsed ? tryParse(c.link) : std::nullopt;
        ASSERT_EQ(parsed.has_value(), c.parsed);
        const QString summary = vpnRemoteNodeSummary(c.link, parsed);
        EXPECT_EQ(summary, c.summary);
        EXPECT_FALSE(summary.contains(kUuid));
        EXPECT_FALSE(summary.contains(kKey));
        EXPECT_FALSE(summary.contains(longFp));
        EXPECT_FALSE(summary.contains(password));
    }
}

TEST(VpnDiagnosticsTest, ProbeErrorsAreCompacted)
{
    EXPECT_EQ(compactVpnProbeError("NetworkError", "  Connection\n\t refused  "), "NetworkError: Connection refused");
    const QString text(200, QChar('x'));
    EXPECT_EQ(compactVpnProbeError("TimeoutException", text), "TimeoutException: " + QString(117, QChar('x')) + "...");
    EXPECT_EQ(compactVpnProbeError("E", QString(120, QChar('y'))), "E: " + QString(120, QChar('y')));
}

// A loopback server for the probe's checks; "/slow" holds its answer until the test ends.
class ProbeServer {
public:
    ProbeServer()
    {
        m_server.Get("/generate_204", [](const httplib::Request&, httplib::Response& r) { r.status = 204; });
        m_server.Get("/unavailable", [](const httplib::Request&, httplib::Response& r) { r.status = 503; });
        m_server.Get("/moved", [](const httplib::Request&, httplib::Response& r) {
            r.status = 302;
            r.set_header("Location", "/generate_204");
        });
        m_server.Get("/ip", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(" 203.0.113.7\n", "text/plain");
        });
        m_server.Get("/empty",
                     [](const httplib::Request&, httplib::Response& r) { r.set_content("  ", "text/plain"); });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(m_mutex);
            m_release.wait(lock, [this] { return m_released; });
            r.status = 204;
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~ProbeServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_release.notify_all();
        m_server.stop();
        m_thread.join();
    }

    QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path)); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_released = false;
};

TEST(VpnDiagnosticsTest, ProbeReportsEachCheck)
{
    ProbeServer server;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    korvel::testing::FakeClock clock;
    const struct {
        const char* name;
        VpnProbeEndpoints endpoints;
        QString logLine;
    } cases[] = {
        {"all well",
         {"localhost", server.url("/generate_204"), server.url("/moved"), server.url("/ip")},
         "probe  source=system  status=OK  hev_packets=0/0  dns=0ms/127.0.0.1  direct_ip=302/0ms  google=204/0ms  ip=203.0.113.7"},
        {"statuses and an empty address",
         {"localhost", server.url("/unavailable"), server.url("/unavailable"), server.url("/empty")},
         "probe  source=system  status=FAIL  hev_packets=0/0  dns=0ms/127.0.0.1  direct_ip=HTTP503/0ms  google=HTTP503/0ms  ip=FAIL error=empty"},
        {"public address answered with an error status",
         {"localhost", server.url("/generate_204"), server.url("/generate_204"), server.url("/unavailable")},
         "probe  source=system  status=FAIL  hev_packets=0/0  dns=0ms/127.0.0.1  direct_ip=204/0ms  google=204/0ms  ip=HTTP503/0ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VpnSystemProbeReport report = korvel::testing::wait(runVpnSystemProbe(network, clock, c.endpoints));
        EXPECT_EQ(report.logLine(), c.logLine);
    }
}

TEST(VpnDiagnosticsTest, ProbeWithTheNetworkDownNeverFails)
{
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    korvel::testing::FakeClock clock;
    const QUrl closed(QStringLiteral("http://127.0.0.1:1/"));
    const VpnSystemProbeReport report =
        korvel::testing::wait(runVpnSystemProbe(network, clock, {"no-such-host.invalid", closed, closed, closed}));
    EXPECT_FALSE(report.dns.ok);
    EXPECT_EQ(report.dns.value, "FAIL");
    EXPECT_TRUE(report.dns.error.value_or("").startsWith("HostLookupError: ")) << report.dns.logValue().toStdString();
    for (const VpnProbeStep* step : {&report.connectivity, &report.directIp, &report.publicIp}) {
        EXPECT_FALSE(step->ok);
        EXPECT_EQ(step->logValue(), "FAIL error=NetworkError: Connection refused");
    }
    EXPECT_TRUE(report.logLine().contains("status=FAIL"));
}

TEST(VpnDiagnosticsTest, ProbeStepWithoutAnAnswerTimesOutAfterSixSeconds)
{
    ProbeServer server;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    korvel::testing::FakeClock clock;
    std::optional<VpnSystemProbeReport> report;
    // Arguments, not captures: the lambda object is gone once the coroutine first suspends.
    auto running = [](QCoro::Task<VpnSystemProbeReport> probe, std::optional<VpnSystemProbeReport>* out)
        -> QCoro::Task<> {
        *out = co_await std::move(probe);
    }(runVpnSystemProbe(network, clock,
                        {"localhost", server.url("/slow"), server.url("/generate_204"), server.url("/ip")}),
        &report);
    EXPECT_FALSE(testing::runVirtual(clock, 5750ms, [&] { return report.has_value(); }));
    EXPECT_TRUE(testing::runVirtual(clock, 1s, [&] { return report.has_value(); }));
    EXPECT_EQ(report->connectivity.logValue(), "FAIL error=TimeoutException: no answer within 6 s");
    EXPECT_TRUE(report->directIp.ok);
    EXPECT_EQ(report->publicIp.value, "203.0.113.7");
}

}  // namespace
}  // namespace korvel::vpn
