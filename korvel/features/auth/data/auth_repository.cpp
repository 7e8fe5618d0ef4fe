#include "features/auth/data/auth_repository.h"

#include "auth_client.h"
#include "errors.h"
#include "features/auth/data/auth_storage.h"

#include <exception>

namespace korvel {

namespace {

enum class FailureKind { Refused, Unreachable, Other };

FailureKind kindOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException&) {
        return FailureKind::Refused;
    } catch (const KorvelTransportException&) {
        return FailureKind::Unreachable;
    } catch (...) {
        return FailureKind::Other;
    }
}

}  // namespace

AuthRepository::AuthRepository(AuthClient& client, AuthStorage& storage) : m_client(client), m_storage(storage) {}

QCoro::Task<std::optional<AuthState>> AuthRepository::tryRestore()
{
    // Checked after each wait: the repository (with its storage and client) may have gone meanwhile.
    const Lifespan::Watch self = m_lifespan.watch();
    std::optional<AuthState> restored;
    std::exception_ptr failure;
    try {
        auto readingToken = m_storage.readRefreshToken();
        const std::optional<QString> refreshToken = co_await std::move(readingToken);
        if (self.ended())
            co_return std::nullopt;
        auto readingSession = m_storage.readSessionId();
        const std::optional<QString> sessionId = co_await std::move(readingSession);
        if (self.ended())
            co_return std::nullopt;
        auto readingDevice = m_storage.readServerDeviceId();
        const std::optional<QString> serverDeviceId = co_await std::move(readingDevice);
        if (self.ended())
            co_return std::nullopt;
        if (refreshToken && sessionId && serverDeviceId) {
            auto refreshing = m_client.refresh(*serverDeviceId, *refreshToken, *sessionId);
            const TokenPair pair = co_await std::move(refreshing);
            if (self.ended())
                co_return std::nullopt;
            m_cachedAccessToken = pair.accessToken;
            auto saving = m_storage.saveTokens(pair.refreshToken, *serverDeviceId, *sessionId);
            co_await std::move(saving);
            if (self.ended())
                co_return std::nullopt;
            auto asking = m_client.me(pair.accessToken);
            User user = co_await std::move(asking);
            restored = AuthState{std::move(user)};
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || self.ended())
        co_return restored;

    switch (kindOf(failure)) {
    case FailureKind::Unreachable:
        break;
    case FailureKind::Refused: {
        m_cachedAccessToken.reset();
        auto clearing = m_storage.clearSession();
        co_await std::move(clearing);
        break;
    }
    case FailureKind::Other: {
        m_cachedAccessToken.reset();
        try {
            auto clearing = m_storage.clearSession();
            co_await std::move(clearing);
        } catch (...) {
            // The restore has failed already; a stale entry is tried again next start.
        }
        break;
    }
    }
    co_return std::nullopt;
}

QCoro::Task<> AuthRepository::logout()
{
    const Lifespan::Watch self = m_lifespan.watch();
    if (m_cachedAccessToken) {
        std::exception_ptr failure;
        try {
            auto signingOut = m_client.logout(*m_cachedAccessToken);
            co_await std::move(signingOut);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && kindOf(failure) == FailureKind::Other)
            std::rethrow_exception(failure);
        if (self.ended())
            co_return;
    }
    m_cachedAccessToken.reset();
    auto clearing = m_storage.clearSession();
    co_await std::move(clearing);
}

}  // namespace korvel
