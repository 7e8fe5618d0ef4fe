#pragma once

#include "models/auth_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

class AuthClient;

// The signed-in account as the back end knows it, and its sessions. Each call takes the session's
// access token at that moment and is made once (no refresh on 401).
class IdentityRepository final {
public:
    // Throws std::logic_error "identity API called while signed out" while signed out.
    using TokenSource = std::function<QString()>;

    IdentityRepository(std::shared_ptr<AuthClient> client, TokenSource accessToken);

    [[nodiscard]] QCoro::Task<User> fetchMe() const;
    // In the back end's order.
    [[nodiscard]] QCoro::Task<QList<Session>> fetchSessions() const;

private:
    std::shared_ptr<AuthClient> m_client;
    TokenSource m_accessToken;
};

}  // namespace korvel
