#include "auth_client.h"

namespace korvel {

AuthClient::AuthClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::auth, std::move(baseUrl), http, clock)
{
}

QCoro::Task<User> AuthClient::me(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/auth/me")), accessToken);
    co_return User::fromJson(answer);
}

QCoro::Task<TokenPair> AuthClient::refresh(QString deviceId, QString refreshToken, QString sessionId) const
{
    Json body = Json::object();
    body["session_id"] = json::toStd(sessionId);
    body["refresh_token"] = json::toStd(refreshToken);
    body["device_id"] = json::toStd(deviceId);
    const Json answer = co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/auth/refresh")), std::nullopt, std::move(body));
    co_return TokenPair::fromJson(answer);
}

QCoro::Task<> AuthClient::logout(QString accessToken) const
{
    static_cast<void>(co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/auth/logout")), accessToken, Json::object()));
}

QCoro::Task<SessionList> AuthClient::listSessions(QString accessToken) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint(QStringLiteral("/auth/sessions")), accessToken);
    co_return SessionList::fromJson(answer);
}

}  // namespace korvel
