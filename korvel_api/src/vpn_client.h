#pragma once

#include "http_client.h"
#include "models/vpn_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace korvel {

// The account's VPN endpoints: subscriptions and their links, the server list and share links,
// the summary, the hosted WireGuard catalogue and profiles, fair-use usage and its reports, and
// self-hosted servers. Problem-document errors; every call is bounded by 30 seconds.
class VpnClient final {
public:
    VpnClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] const QUrl& baseUrl() const { return m_api.baseUrl(); }

    [[nodiscard]] QCoro::Task<std::vector<KorvelVpnSubscription>> listVpnSubscriptions(QString token) const;
    [[nodiscard]] QCoro::Task<KorvelVpnConfig> getVpnConfig(QString token, QString subscriptionId) const;
    [[nodiscard]] QCoro::Task<MeVpnConfig> fetchVpnServers(QString token) const;
    [[nodiscard]] QCoro::Task<VpnSummary> fetchVpnSummary(QString token) const;
    [[nodiscard]] QCoro::Task<MeVpnProfile> fetchVpnProfile(QString token, QString serverId) const;
    [[nodiscard]] QCoro::Task<korvel_api::VpnProfile> getProfile(QString token, QString serverId) const;
    [[nodiscard]] QCoro::Task<VpnServerList> listServers(QString token) const;
    [[nodiscard]] QCoro::Task<VpnUsage> getUsageCurrent(QString token) const;
    // Reports finished traffic; node id, times and duration are sent only when given.
    QCoro::Task<> reportUsage(QString token, QString sessionId, qint64 bytesUp, qint64 bytesDown,
                              std::optional<QString> nodeId = std::nullopt,
                              std::optional<QDateTime> startedAt = std::nullopt,
                              std::optional<QDateTime> endedAt = std::nullopt,
                              std::optional<qint64> durationSeconds = std::nullopt) const;
    [[nodiscard]] QCoro::Task<ByoEnrollment> createByoServer(QString token, QString name) const;
    [[nodiscard]] QCoro::Task<ByoVpnServerList> listByoServers(QString token) const;
    QCoro::Task<> deleteByoServer(QString token, QString nodeId) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
