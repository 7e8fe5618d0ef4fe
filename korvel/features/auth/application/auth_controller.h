#pragma once

#include "features/auth/data/auth_repository.h"
#include "state/async_value.h"
#include "util/clock.h"

#include <QObject>

#include <chrono>
#include <optional>

namespace korvel {

// The older device session for the run: restored once when made (loading until then), none
// after logout.
class AuthController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AuthController)

public:
    using State = AsyncValue<std::optional<AuthState>>;
    static constexpr Duration kRestoreTimeout = std::chrono::seconds(10);

    explicit AuthController(AuthRepository& repository, Clock& clock = Clock::system(), QObject* parent = nullptr);

    [[nodiscard]] const State& state() const { return m_state; }
    // Ends the session on the server and in the keychain.
    QCoro::Task<> logout();

signals:
    void changed();

private:
    void restore(Clock& clock);
    void setState(State state);

    AuthRepository& m_repository;
    State m_state;
};

}  // namespace korvel
