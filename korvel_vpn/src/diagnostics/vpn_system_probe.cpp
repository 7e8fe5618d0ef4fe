#include "diagnostics/vpn_system_probe.h"

#include "desktop/signal_wait.h"
#include "vpn_build_settings.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;

constexpr Duration kStepLimit = 6s;

// A step's failure: the error's type name and its text.
struct ProbeFailure {
    QString type;
    QString text;
};

VpnProbeStep failed(const ProbeFailure& failure)
{
    return {false, QStringLiteral("FAIL"), compactVpnProbeError(failure.type, failure.text)};
}

qint64 millisecondsSince(Clock& clock, TimePoint start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count();
}

QCoro::Task<VpnProbeStep> lookupStep(Clock& clock, QString host)
{
    const TimePoint start = clock.now();
    QObject context;
    std::optional<QHostInfo> result;
    int lookupId = -1;
    const bool answered = co_await NoticeOrTimeout(clock, kStepLimit, [&](std::function<void()> notify) {
        lookupId = QHostInfo::lookupHost(host, &context, [&result, notify](const QHostInfo& info) {
            result = info;
            notify();
        });
        return std::vector<QMetaObject::Connection>{};
    });
    if (!answered) {
        QHostInfo::abortHostLookup(lookupId);
        co_return failed({QStringLiteral("TimeoutException"), QStringLiteral("name lookup took longer than 6 s")});
    }
    if (result->error() != QHostInfo::NoError)
        co_return failed({QStringLiteral("HostLookupError"), result->errorString()});
    QStringList addresses;
    for (const QHostAddress& address : result->addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && addresses.size() < 2)
            addresses.append(address.toString());
    }
    if (addresses.isEmpty())
        co_return VpnProbeStep{false, QStringLiteral("FAIL"), QStringLiteral("empty")};
    co_return VpnProbeStep{
        true, QString::number(millisecondsSince(clock, start)) + QStringLiteral("ms/") + addresses.join(','), {}};
}

// The answer to one GET: its status and body, or why there is none. The limit covers the wait for
// the answer's head, not the reading of its body.
struct Answer {
    int status = 0;
    QByteArray body;
    qint64 milliseconds = 0;
    std::optional<ProbeFailure> failure;
};

QCoro::Task<Answer> get(QNetworkAccessManager& network, Clock& clock, QUrl url)
{
    const TimePoint start = clock.now();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(network.get(request),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    if (!raw->isFinished()) {
        const bool answered = co_await NoticeOrTimeout(clock, kStepLimit, [raw](std::function<void()> notify) {
            return std::vector{QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [notify] { notify(); }),
                               QObject::connect(raw, &QNetworkReply::finished, raw, [notify] { notify(); })};
        });
        if (!answered) {
            raw->abort();
            co_return Answer{0,
                             {},
                             millisecondsSince(clock, start),
                             ProbeFailure{QStringLiteral("TimeoutException"), QStringLiteral("no answer within 6 s")}};
        }
    }
    const qint64 milliseconds = millisecondsSince(clock, start);
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        co_return Answer{0, {}, milliseconds, ProbeFailure{QStringLiteral("NetworkError"), raw->errorString()}};
    co_return Answer{status, raw->readAll(), milliseconds, std::nullopt};
}

QString statusValue(const Answer& answer, bool ok)
{
    return (ok ? QString() : QStringLiteral("HTTP")) + QString::number(answer.status) + QLatin1Char('/')
        + QString::number(answer.milliseconds) + QStringLiteral("ms");
}

QCoro::Task<VpnProbeStep> httpCheck(QNetworkAccessManager& network, Clock& clock, QUrl url)
{
    const Answer answer = co_await get(network, clock, url);
    if (answer.failure)
        co_return failed(*answer.failure);
    const bool ok = answer.status >= 200 && answer.status <= 399;
    co_return VpnProbeStep{ok, statusValue(answer, ok), {}};
}

QCoro::Task<VpnProbeStep> publicIpStep(QNetworkAccessManager& network, Clock& clock, QUrl url)
{
    const Answer answer = co_await get(network, clock, url);
    if (answer.failure)
        co_return failed(*answer.failure);
    if (answer.status != 200)
        co_return VpnProbeStep{false, statusValue(answer, false), {}};
    const QString address = QString::fromUtf8(answer.body).trimmed();
    if (address.isEmpty())
        co_return VpnProbeStep{false, QStringLiteral("FAIL"), QStringLiteral("empty")};
    co_return VpnProbeStep{true, address, {}};
}

}  // namespace

QString VpnProbeStep::logValue() const
{
    return error ? value + QStringLiteral(" error=") + *error : value;
}

QString VpnSystemProbeReport::logLine() const
{
    const bool ok = dns.ok && directIp.ok && publicIp.ok;
    return QStringLiteral("probe  source=system  status=%1  hev_packets=%2/%3  dns=%4  direct_ip=%5  google=%6  ip=%7")
        .arg(ok ? QStringLiteral("OK") : QStringLiteral("FAIL"), QString::number(hevPacketsUp),
             QString::number(hevPacketsDown), dns.logValue(), directIp.logValue(), connectivity.logValue(),
             publicIp.logValue());
}

VpnProbeEndpoints VpnProbeEndpoints::defaults()
{
    const QString host = QLatin1String(build::kProbeConnectivityHost);
    return {host, QUrl(QStringLiteral("http://") + host + QStringLiteral("/generate_204")),
            QUrl(QStringLiteral("https://") + QLatin1String(build::kProbeTraceIp) + QStringLiteral("/cdn-cgi/trace")),
            QUrl(QStringLiteral("https://") + QLatin1String(build::kProbeIpEchoHost) + QStringLiteral("/"))};
}

QCoro::Task<VpnSystemProbeReport> runVpnSystemProbe(QNetworkAccessManager& network, Clock& clock,
                                                    VpnProbeEndpoints endpoints)
{
    VpnSystemProbeReport report;
    report.dns = co_await lookupStep(clock, endpoints.lookupHost);
    report.connectivity = co_await httpCheck(network, clock, endpoints.connectivityUrl);
    report.directIp = co_await httpCheck(network, clock, endpoints.directIpUrl);
    report.publicIp = co_await publicIpStep(network, clock, endpoints.publicIpUrl);
    co_return report;
}

QString compactVpnProbeError(const QString& typeName, const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString compact = QString(text).replace(whiteSpace, QStringLiteral(" ")).trimmed();
    if (compact.size() > 120)
        compact = compact.left(117) + QStringLiteral("...");
    return typeName + QStringLiteral(": ") + compact;
}

}  // namespace korvel::vpn
