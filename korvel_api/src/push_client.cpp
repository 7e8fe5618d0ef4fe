#include "push_client.h"

namespace korvel {

PushClient::PushClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::push, std::move(baseUrl), http, clock)
{
}

QCoro::Task<PushDevice> PushClient::registerDevice(QString accessToken, QString deviceId, std::optional<QString> locale,
                                                   PushPlatform platform, QString pushToken) const
{
    Json body = Json::object();
    body["platform"] = json::toStd(wireName(platform));
    body["token"] = json::toStd(pushToken);
    body["device_id"] = json::toStd(deviceId);
    if (locale && !locale->isEmpty())
        body["locale"] = json::toStd(*locale);
    const Json answer =
        co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/push/devices")), accessToken, std::move(body));
    co_return PushDevice::fromJson(answer);
}

QCoro::Task<PushPreferences> PushClient::getPreferences(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/push/preferences")), accessToken);
    co_return PushPreferences::fromJson(answer);
}

QCoro::Task<PushPreferences> PushClient::updatePreferences(QString accessToken,
                                                           std::vector<PushCategoryPreference> preferences) const
{
    Json list = Json::array();
    for (const auto& preference : preferences) {
        Json entry = Json::object();
        entry["category"] = json::toStd(wireName(preference.category));
        entry["enabled"] = preference.enabled;
        list.push_back(std::move(entry));
    }
    Json body = Json::object();
    body["preferences"] = std::move(list);
    const Json answer =
        co_await m_api.send("PUT", m_api.endpoint(QStringLiteral("/push/preferences")), accessToken, std::move(body));
    co_return PushPreferences::fromJson(answer);
}

}  // namespace korvel
