#include "devices_client.h"

#include <stdexcept>

namespace korvel {

DevicesClient::DevicesClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::devices, std::move(baseUrl), http, clock)
{
}

QCoro::Task<DevicesSummary> DevicesClient::list(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/me/devices")), accessToken);
    co_return DevicesSummary::fromJson(answer);
}

QCoro::Task<std::optional<QString>> DevicesClient::registerDevice(QString accessToken, QString appVersion,
                                                                  QString hardwareId, QString name,
                                                                  QString platform) const
{
    Json body = Json::object();
    body["hardware_id"] = json::toStd(hardwareId);
    body["platform"] = json::toStd(platform);
    if (!name.isEmpty())
        body["name"] = json::toStd(name);
    if (!appVersion.isEmpty())
        body["app_version"] = json::toStd(appVersion);
    const Json answer =
        co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/me/devices")), accessToken, std::move(body));
    const Json* id = json::find(payloadOf(answer), {"id"});
    co_return id ? std::optional<QString>(json::textForm(*id)) : std::nullopt;
}

QCoro::Task<bool> DevicesClient::revoke(QString accessToken, QString sid) const
{
    const QUrl url = m_api.endpoint(QStringLiteral("/me/devices/") + ServiceRequester::segment(sid));
    static_cast<void>(co_await m_api.send("DELETE", url, accessToken));
    co_return true;
}

QCoro::Task<qint64> DevicesClient::revokeOthers(QString accessToken, QString hardwareId) const
{
    if (hardwareId.trimmed().isEmpty())
        throw std::invalid_argument("hardwareId is required to keep the current device");
    Json body = Json::object();
    body["hardware_id"] = json::toStd(hardwareId);
    const Json answer = co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/me/devices/revoke-others")),
                                            accessToken, std::move(body));
    co_return json::integer(payloadOf(answer), {"revoked_count", "revoked"}, 0);
}

}  // namespace korvel
