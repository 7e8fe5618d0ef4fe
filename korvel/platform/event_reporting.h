#pragma once

#include "platform/method_channel.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <deque>
#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace korvel {

// Posts JSON events to an outside service. An empty endpoint switches it off: nothing is sent
// and nothing is kept for later.
class EventSender final {
public:
    EventSender(QNetworkAccessManager& network, QUrl endpoint);

    [[nodiscard]] bool enabled() const { return !m_endpoint.isEmpty(); }
    // Whether the service took the event; a failure is logged, never thrown, because reporting
    // runs on the error path itself.
    [[nodiscard]] QCoro::Task<bool> send(nlohmann::ordered_json event);

private:
    QNetworkAccessManager* m_network;
    QUrl m_endpoint;
};

struct Breadcrumb {
    QString category;
    QString level;  // "info", "warning" or "error"
    QString message;
    // In the order given: the report shows the values as the code wrote them.
    std::vector<std::pair<QString, QVariant>> data;
};

struct CrashReporterOptions {
    QUrl endpoint;
    QString environment;
    QString release;
};

// The crash and error reporting client: error events carry the breadcrumbs that led to them.
// Breadcrumb data under keys that name hosts, addresses, e-mail or subscription identifiers is
// replaced by "[redacted]" before an event leaves.
class CrashReporter final {
public:
    static constexpr std::size_t kMaxBreadcrumbs = 100;

    CrashReporter(QNetworkAccessManager& network, engine::ChannelMessenger& messenger, CrashReporterOptions options);

    [[nodiscard]] bool enabled() const { return m_sender.enabled(); }
    // Tells the native side the reporter runs; does nothing while switched off.
    QCoro::Task<> start();
    // Keeps the breadcrumb with the UTC time it was added.
    void addBreadcrumb(Breadcrumb breadcrumb);
    [[nodiscard]] QCoro::Task<bool> captureException(const QString& type, const QString& message);

private:
    struct Kept {
        Breadcrumb breadcrumb;
        QDateTime addedAt;
    };

    EventSender m_sender;
    MethodChannel m_channel;
    CrashReporterOptions m_options;
    std::deque<Kept> m_breadcrumbs;
};

// The product-analytics client; the app captures errors with it and nothing else.
class AnalyticsClient final {
public:
    AnalyticsClient(QNetworkAccessManager& network, engine::ChannelMessenger& messenger, QUrl endpoint);

    [[nodiscard]] bool enabled() const { return m_sender.enabled(); }
    QCoro::Task<> start();
    [[nodiscard]] QCoro::Task<bool> captureError(const QString& type, const QString& message);

private:
    EventSender m_sender;
    MethodChannel m_channel;
};

}  // namespace korvel
