#include "auth_client.h"

namespace korvel {

AuthClient::AuthClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::auth, std::move(baseUrl), http, clock)
{
}

QCoro::Task<User> AuthClient::me(QString accessToken) const
{
    QUrl url = m_api.endpoint(QStringLiteral("/auth/me"));
    std::optional<QString> token = std::move(accessToken);
    auto sending = m_api.send("GET", std::move(url), std::move(token));
    const Json answer = co_await std::move(sending);
    co_return User::fromJson(answer);
}

QCoro::Task<TokenPair> AuthClient::refresh(QString deviceId, QString refreshToken, QString sessionId) const
{
    Json body = Json::object();
    body["session_id"] = json::toStd(sessionId);
    body["refresh_token"] = json::toStd(refreshToken);
    body["device_id"] = json::toStd(deviceId);
    QUrl url = m_api.endpoint(QStringLiteral("/auth/refresh"));
    auto sending = m_api.send("POST", std::move(url), std::nullopt, std::move(body));
    const Json answer = co_await std::move(sending);
    co_return TokenPair::fromJson(answer);
}

QCoro::Task<> AuthClient::logout(QString accessToken) const
{
    QUrl url = m_api.endpoint(QStringLiteral("/auth/logout"));
    std::optional<QString> token = std::move(accessToken);
    auto sending = m_api.send("POST", std::move(url), std::move(token), Json::object());
    static_cast<void>(co_await std::move(sending));
}

QCoro::Task<SessionList> AuthClient::listSessions(QString accessToken) const
{
    QUrl url = m_api.endpoint(QStringLiteral("/auth/sessions"));
    std::optional<QString> token = std::move(accessToken);
    auto sending = m_api.send("GET", std::move(url), std::move(token));
    const Json answer = co_await std::move(sending);
    co_return SessionList::fromJson(answer);
}

}  // namespace korvel
