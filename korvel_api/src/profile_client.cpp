#include "profile_client.h"

namespace korvel {

ProfileClient::ProfileClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::profile, std::move(baseUrl), http, clock)
{
}

QCoro::Task<Profile> ProfileClient::getProfile(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/me/profile")), accessToken);
    co_return Profile::fromJson(answer);
}

QCoro::Task<Profile> ProfileClient::updateProfile(QString accessToken, WireFields changes) const
{
    Json body = Json::object();
    for (const auto& [name, value] : changes)
        body[json::toStd(name)] = json::toStd(value);
    const Json answer =
        co_await m_api.send("PATCH", m_api.endpoint(QStringLiteral("/me/profile")), accessToken, std::move(body));
    co_return Profile::fromJson(answer);
}

}  // namespace korvel
