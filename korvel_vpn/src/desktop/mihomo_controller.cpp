#include "desktop/mihomo_controller.h"

#include "desktop/signal_wait.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrl>

#include <nlohmann/json.hpp>

namespace korvel::vpn {

MihomoController::MihomoController(QString host, int port, QString secret, Clock& clock)
    : m_host(std::move(host)), m_port(port), m_secret(std::move(secret)), m_clock(clock),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    // The control plane is on loopback; a system proxy (possibly the core itself) must not carry it.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

MihomoController::~MihomoController()
{
    close();
}

QNetworkRequest MihomoController::request(const QString& path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setRawHeader("authorization", "Bearer " + m_secret.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json; charset=utf-8"));
    return request;
}

QCoro::Task<bool> MihomoController::isReady()
{
    if (m_closed)
        co_return false;
    // The reply lives until this try ends, even when `close` runs meanwhile.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network->get(request(QStringLiteral("/"))),
                                                                   [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    m_openReply = raw;
    if (!raw->isFinished()) {
        const bool answered = co_await NoticeOrTimeout(m_clock, kAnswerLimit, [raw](std::function<void()> notify) {
            return std::vector{QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, [notify] { notify(); }),
                               QObject::connect(raw, &QNetworkReply::finished, raw, [notify] { notify(); })};
        });
        if (!answered) {
            raw->abort();
            co_return false;
        }
    }
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished();
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    co_return raw->error() == QNetworkReply::NoError&& status == 200;
}

QCoro::Task<bool> MihomoController::waitUntilReady()
{
    const TimePoint deadline = m_clock.now() + kReadyLimit;
    while (!m_closed && m_clock.now() < deadline) {
        if (co_await isReady())
            co_return true;
        if (m_closed)
            break;
        co_await m_clock.sleep(kPollInterval);
    }
    co_return false;
}

QCoro::Task<std::optional<TrafficTotals>> MihomoController::trafficTotals()
{
    if (m_closed)
        co_return std::nullopt;
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        m_network->get(request(QStringLiteral("/connections"))), [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    m_openReply = raw;
    if (!raw->isFinished()) {
        const bool answered = co_await NoticeOrTimeout(m_clock, kAnswerLimit, [raw](std::function<void()> notify) {
            return std::vector{QObject::connect(raw, &QNetworkReply::finished, raw, [notify] { notify(); })};
        });
        if (!answered) {
            raw->abort();
            co_return std::nullopt;
        }
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (raw->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    const auto body = nlohmann::json::parse(raw->readAll().toStdString(), nullptr, false);
    if (!body.is_object())
        co_return std::nullopt;
    const auto total = [&body](const char* key) -> std::optional<qint64> {
        const auto found = body.find(key);
        if (found == body.end() || !found->is_number_integer() || found->get<long long>() < 0)
            return std::nullopt;
        return qint64(found->get<long long>());
    };
    const auto upload = total("uploadTotal");
    const auto download = total("downloadTotal");
    if (!upload || !download)
        co_return std::nullopt;
    co_return TrafficTotals{*upload, *download};
}

void MihomoController::close()
{
    m_closed = true;
    if (m_openReply)
        m_openReply->abort();
}

}  // namespace korvel::vpn
