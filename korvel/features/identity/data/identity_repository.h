#pragma once

#include "features/auth/application/authorized_calls.h"
#include "models/auth_models.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace korvel {

class AuthClient;

// The signed-in account as the back end knows it, and its sessions. Each call runs through
// `calls`: the session's access token, refreshed once on a 401.
class IdentityRepository final {
public:
    IdentityRepository(std::shared_ptr<AuthClient> client, AuthorizedCalls calls);

    [[nodiscard]] QCoro::Task<User> fetchMe() const;
    // In the back end's order.
    [[nodiscard]] QCoro::Task<QList<Session>> fetchSessions() const;

private:
    std::shared_ptr<AuthClient> m_client;
    AuthorizedCalls m_calls;
};

}  // namespace korvel
