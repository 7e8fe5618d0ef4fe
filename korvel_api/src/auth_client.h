#pragma once

#include "http_client.h"
#include "models/auth_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace korvel {

// The account endpoints under "/auth/": who is signed in, token refresh, sign-out and the
// account's sessions. Problem-document errors; 30 seconds per call; it never retries.
class AuthClient final {
public:
    AuthClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<User> me(QString accessToken) const;
    // Sent without Authorization.
    [[nodiscard]] QCoro::Task<TokenPair> refresh(QString deviceId, QString refreshToken, QString sessionId) const;
    QCoro::Task<> logout(QString accessToken) const;
    [[nodiscard]] QCoro::Task<SessionList> listSessions(QString accessToken) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
