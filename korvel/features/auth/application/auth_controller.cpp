#include "features/auth/application/auth_controller.h"

#include "util/timeout.h"

#include <QPointer>

namespace korvel {

AuthController::AuthController(AuthRepository& repository, Clock& clock, QObject* parent)
    : QObject(parent), m_repository(repository)
{
    restore(clock);
}

void AuthController::restore(Clock& clock)
{
    [](QPointer<AuthController> self, AuthRepository* repository, Clock* c) -> QCoro::Task<> {
        std::optional<AuthState> restored;
        try {
            auto restoring = repository->tryRestore();
            auto limited = withTimeout(*self, *c, kRestoreTimeout, std::move(restoring),
                                       "restoring the device session took longer than 10 s");
            restored = co_await std::move(limited);
        } catch (...) {
            // Slow or failed: signed out for this run.
        }
        if (self)
            self->setState(State::data(std::move(restored)));
    }(this, &m_repository, &clock);
}

QCoro::Task<> AuthController::logout()
{
    const QPointer<AuthController> self(this);
    auto ending = m_repository.logout();
    co_await std::move(ending);
    if (self)
        setState(State::data(std::nullopt));
}

void AuthController::setState(State state)
{
    m_state = std::move(state);
    emit changed();
}

}  // namespace korvel
