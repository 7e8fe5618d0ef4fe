#pragma once

#include "models/auth_models.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

class AuthClient;
class AuthStorage;

// The signed-in user of an older device session.
struct AuthState {
    User user;
};

// Renews and ends an older device session found in the keychain. This system never creates one.
// Work still waiting when the repository goes (the run quits) ends at its next step, untouched.
class AuthRepository final {
public:
    AuthRepository(AuthClient& client, AuthStorage& storage);

    // Renews the stored session: none when nothing is stored or the renewal fails. A refusal by
    // the back end (or an unexpected failure) clears the stored session; an unreachable back end
    // keeps it for the next start.
    [[nodiscard]] QCoro::Task<std::optional<AuthState>> tryRestore();
    // Signs out on the server when a session was renewed, then clears the stored session.
    QCoro::Task<> logout();

    [[nodiscard]] const std::optional<QString>& cachedAccessToken() const { return m_cachedAccessToken; }

private:
    AuthClient& m_client;
    AuthStorage& m_storage;
    std::optional<QString> m_cachedAccessToken;
    Lifespan m_lifespan;
};

}  // namespace korvel
