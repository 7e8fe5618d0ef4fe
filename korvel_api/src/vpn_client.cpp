#include "vpn_client.h"

namespace korvel {
namespace {

std::string isoUtc(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

VpnClient::VpnClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::vpn, std::move(baseUrl), http, clock)
{
}

QCoro::Task<std::vector<KorvelVpnSubscription>> VpnClient::listVpnSubscriptions(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/vpn"), token);
    std::vector<KorvelVpnSubscription> subscriptions;
    if (const Json* list = json::find(answer, {"subscriptions"}); list && list->is_array()) {
        for (const Json& row : json::objects(list))
            subscriptions.push_back(KorvelVpnSubscription::fromJson(row));
    }
    co_return subscriptions;
}

QCoro::Task<KorvelVpnConfig> VpnClient::getVpnConfig(QString token, QString subscriptionId) const
{
    const QUrl url = m_api.endpoint("/me/vpn/config", QueryItems{{"subid", subscriptionId}});
    co_return KorvelVpnConfig::fromJson(co_await m_api.send("GET", url, token));
}

QCoro::Task<MeVpnConfig> VpnClient::fetchVpnServers(QString token) const
{
    co_return MeVpnConfig::fromJson(co_await m_api.send("GET", m_api.endpoint("/me/vpn/config"), token));
}

QCoro::Task<VpnSummary> VpnClient::fetchVpnSummary(QString token) const
{
    co_return VpnSummary::fromJson(co_await m_api.send("GET", m_api.endpoint("/me/vpn"), token));
}

QCoro::Task<MeVpnProfile> VpnClient::fetchVpnProfile(QString token, QString serverId) const
{
    const QUrl url = m_api.endpoint("/vpn/profile", QueryItems{{"server_id", serverId}});
    co_return MeVpnProfile::fromJson(co_await m_api.send("GET", url, token));
}

QCoro::Task<korvel_api::VpnProfile> VpnClient::getProfile(QString token, QString serverId) const
{
    const QUrl url = m_api.endpoint("/vpn/profile", QueryItems{{"server_id", serverId}});
    co_return korvel_api::VpnProfile::fromJson(co_await m_api.send("GET", url, token));
}

QCoro::Task<VpnServerList> VpnClient::listServers(QString token) const
{
    co_return VpnServerList::fromJson(co_await m_api.send("GET", m_api.endpoint("/vpn/servers"), token));
}

QCoro::Task<VpnUsage> VpnClient::getUsageCurrent(QString token) const
{
    co_return VpnUsage::fromJson(co_await m_api.send("GET", m_api.endpoint("/me/vpn/usage"), token));
}

QCoro::Task<> VpnClient::reportUsage(QString token, QString sessionId, qint64 bytesUp, qint64 bytesDown,
                                     std::optional<QString> nodeId, std::optional<QDateTime> startedAt,
                                     std::optional<QDateTime> endedAt, std::optional<qint64> durationSeconds) const
{
    Json body = Json::object();
    body["session_id"] = json::toStd(sessionId);
    body["bytes_up"] = bytesUp;
    body["bytes_down"] = bytesDown;
    if (nodeId && !nodeId->isEmpty())
        body["node_id"] = json::toStd(*nodeId);
    if (startedAt)
        body["started_at"] = isoUtc(*startedAt);
    if (endedAt)
        body["ended_at"] = isoUtc(*endedAt);
    if (durationSeconds)
        body["duration_seconds"] = *durationSeconds;
    static_cast<void>(co_await m_api.send("POST", m_api.endpoint("/me/vpn/usage"), token, std::move(body)));
}

QCoro::Task<ByoEnrollment> VpnClient::createByoServer(QString token, QString name) const
{
    Json body = Json::object();
    body["name"] = json::toStd(name);
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/vpn/byo-servers"), token, std::move(body));
    co_return ByoEnrollment::fromJson(payloadOf(answer));
}

QCoro::Task<ByoVpnServerList> VpnClient::listByoServers(QString token) const
{
    co_return ByoVpnServerList::fromJson(co_await m_api.send("GET", m_api.endpoint("/vpn/byo-servers"), token));
}

QCoro::Task<> VpnClient::deleteByoServer(QString token, QString nodeId) const
{
    const QUrl url = m_api.endpoint("/vpn/byo-servers/" + ServiceRequester::segment(nodeId));
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

}  // namespace korvel
