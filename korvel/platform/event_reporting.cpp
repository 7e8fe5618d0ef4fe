#include "platform/event_reporting.h"

#include "korvel/engine/plugin_channels.h"
#include "platform/platform_log.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>

namespace korvel {
namespace {

constexpr int kSendTimeoutMs = 10000;

std::string text(const QString& value)
{
    return value.toStdString();
}

// ISO-8601 in UTC, to the millisecond ("…T12:00:00.000Z").
std::string timestamp(const QDateTime& time)
{
    return text(time.toUTC().toString(Qt::ISODateWithMs));
}

bool isPrivateKey(const QString& key)
{
    static const QSet<QString> keys{
        QStringLiteral("host"),
        QStringLiteral("address"),
        QStringLiteral("egress_ip"),
        QStringLiteral("ip"),
        QStringLiteral("ip_address"),
        QStringLiteral("email"),
        QStringLiteral("subscription_id"),
        QStringLiteral("sub_id"),
        QStringLiteral("uuid"),
    };
    return keys.contains(key.toLower());
}

// A breadcrumb value as JSON of its own kind: numbers, booleans, lists and maps stay what they are.
nlohmann::ordered_json valueJson(const QVariant& value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(value)}).toJson(QJsonDocument::Compact);
    return nlohmann::ordered_json::parse(wrapped.toStdString()).at(0);
}

nlohmann::ordered_json breadcrumbJson(const Breadcrumb& breadcrumb, const QDateTime& addedAt)
{
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const auto& [key, value] : breadcrumb.data)
        data[text(key)] = isPrivateKey(key) ? nlohmann::ordered_json("[redacted]") : valueJson(value);
    return {
        {"category", text(breadcrumb.category)},
        {"level", text(breadcrumb.level)},
        {"message", text(breadcrumb.message)},
        {"timestamp", timestamp(addedAt)},
        {"data", std::move(data)},
    };
}

}  // namespace

EventSender::EventSender(QNetworkAccessManager& network, QUrl endpoint)
    : m_network(&network), m_endpoint(std::move(endpoint))
{
}

QCoro::Task<bool> EventSender::send(nlohmann::ordered_json event)
{
    if (!enabled())
        co_return false;
    QNetworkRequest request(m_endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kSendTimeoutMs);
    std::unique_ptr<QNetworkReply> reply(co_await m_network->post(request, QByteArray::fromStdString(event.dump())));
    if (reply->error() != QNetworkReply::NoError) {
        qCWarning(lcPlatform) << "event not delivered:" << reply->errorString();
        co_return false;
    }
    co_return true;
}

CrashReporter::CrashReporter(QNetworkAccessManager& network, engine::ChannelMessenger& messenger,
                             CrashReporterOptions options)
    : m_sender(network, options.endpoint), m_channel(messenger, QLatin1String(engine::channels::kCrashReporter)),
      m_options(std::move(options))
{
}

QCoro::Task<> CrashReporter::start()
{
    if (enabled())
        co_await m_channel.invokeMethod(QStringLiteral("init"));
}

void CrashReporter::addBreadcrumb(Breadcrumb breadcrumb)
{
    if (!enabled())
        return;
    m_breadcrumbs.push_back({std::move(breadcrumb), QDateTime::currentDateTimeUtc()});
    if (m_breadcrumbs.size() > kMaxBreadcrumbs)
        m_breadcrumbs.pop_front();
}

QCoro::Task<bool> CrashReporter::captureException(const QString& type, const QString& message)
{
    if (!enabled())
        co_return false;
    nlohmann::ordered_json breadcrumbs = nlohmann::ordered_json::array();
    for (const Kept& kept : m_breadcrumbs)
        breadcrumbs.push_back(breadcrumbJson(kept.breadcrumb, kept.addedAt));
    // Built before the co_await: GCC 12 rejects braced temporaries with literals inside one.
    nlohmann::ordered_json event{
        {"kind", "exception"},
        {"timestamp", timestamp(QDateTime::currentDateTimeUtc())},
        {"environment", text(m_options.environment)},
        {"release", text(m_options.release)},
        {"type", text(type)},
        {"message", text(message)},
        {"breadcrumbs", std::move(breadcrumbs)},
    };
    co_return co_await m_sender.send(std::move(event));
}

AnalyticsClient::AnalyticsClient(QNetworkAccessManager& network, engine::ChannelMessenger& messenger, QUrl endpoint)
    : m_sender(network, std::move(endpoint)), m_channel(messenger, QLatin1String(engine::channels::kAnalytics))
{
}

QCoro::Task<> AnalyticsClient::start()
{
    if (enabled())
        co_await m_channel.invokeMethod(QStringLiteral("init"));
}

QCoro::Task<bool> AnalyticsClient::captureError(const QString& type, const QString& message)
{
    if (!enabled())
        co_return false;
    nlohmann::ordered_json event{
        {"event", "error"},
        {"timestamp", timestamp(QDateTime::currentDateTimeUtc())},
        {"type", text(type)},
        {"message", text(message)},
    };
    co_return co_await m_sender.send(std::move(event));
}

}  // namespace korvel
