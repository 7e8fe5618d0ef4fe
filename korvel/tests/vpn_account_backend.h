/*
 * Lets provider tests run against real HTTP clients talking to loopback servers, with storage kept
 * in memory. The fixture owns the stores, the session and the servers, and hands them to a
 * provider container as overrides; tests then script replies, sign a user in and read providers
 * through a wait that returns the value or throws the failure. Because the stores and session live
 * outside the container, their contents carry over when it is rebuilt.
 */
#pragma once

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "network_http_client.h"
#include "state/provider_container.h"

#include "auth_backend.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <string>

namespace korvel::testing {

// The back end's answer to a subscription fetch whose body holds the given lines.
inline std::string sublinkAnswer(int serviceId, const QByteArray& lines)
{
    // Base64 keeps line breaks and quotes in the body from needing JSON escapes.
    return R"({"service_id":)" + std::to_string(serviceId) + R"(,"source_url":"https://sub.example/s","sublink_body":")"
        + lines.toBase64().toStdString() + R"(","fetched_at":"2026-03-01T10:00:00Z"})";
}

// A keychain whose every operation first yields one event-loop turn, as the real one does, so
// that operations started together interleave.
class YieldingSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(const QString& key) override
    {
        // The key is a reference that may dangle once the coroutine suspends, so it is copied into
        // the frame before the first co_await.
        const QString name = key;
        co_await yieldTurn();
        auto reading = m_entries.read(name);
        co_return co_await std::move(reading);
    }
    QCoro::Task<> write(const QString& key, const QString& value) override
    {
        const QString name = key;
        const QString text = value;
        co_await yieldTurn();
        auto writing = m_entries.write(name, text);
        co_await std::move(writing);
    }
    QCoro::Task<> remove(const QString& key) override
    {
        const QString name = key;
        co_await yieldTurn();
        auto removing = m_entries.remove(name);
        co_await std::move(removing);
    }

    [[nodiscard]] const QHash<QString, QString>& entries() const { return m_entries.entries(); }

private:
    // Awaiting this always suspends, and a zero-delay timer resumes the handle from the event
    // loop. The frame must still exist when the timer fires.
    struct Turn {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const
        {
            QTimer::singleShot(0, [handle] { handle.resume(); });
        }
        void await_resume() const noexcept {}
    };
    static Turn yieldTurn() { return {}; }

    MemorySecureStore m_entries;
};

// Runs the event loop until every posted zero-delay action has run.
inline void runPendingTurns()
{
    // One resumed action may post the next, so a single pass is not enough; five passes cover a
    // chain of that depth.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The account's VPN providers over a loopback back end, a loopback node panel and in-memory
// keychain and preferences; `restart()` makes a new container over the same stores, as a new run.
struct VpnAccountBackend : SignInBackend {
    LoopbackServer panel;
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    std::shared_ptr<MemoryPreferencesStore> preferences = std::make_shared<MemoryPreferencesStore>();
    std::shared_ptr<HttpClient> http = std::make_shared<NetworkHttpClient>();
    // Built from the keychain and the base class's client, so the keychain must stay declared
    // above it.
    std::shared_ptr<MagicLinkSession> session = std::make_shared<MagicLinkSession>(*keychain, &client);
    QString panelKey = QStringLiteral("panel-key");
    // Declared last so that it is destroyed first, while the stores and session it uses still
    // exist.
    std::unique_ptr<ProviderContainer> container;

    VpnAccountBackend() { restart(); }

    void restart()
    {
        // The old container goes before the new one is built, so two never work on the same stores
        // at once.
        container.reset();
        // Aliasing an empty shared_ptr gives a pointer that owns nothing: the base class keeps the
        // client and outlives the container.
        std::shared_ptr<MagicLinkAuthClient> signInClient(std::shared_ptr<void>(), &client);
        container = std::make_unique<ProviderContainer>(std::vector<Override>{
            magicLinkSessionInstanceProvider.overrideWithValue(session),
            magicLinkClientProvider.overrideWithValue(signInClient),
            secureStoreProvider.overrideWithValue(keychain),
            sharedPreferencesProvider.overrideWithValue(preferences),
            mobileVpnClientProvider.overrideWithValue(std::make_shared<MobileVpnClient>(server.url(), http, clock)),
            vpnClientProvider.overrideWithValue(
                std::make_shared<VpnClient>(server.url(QStringLiteral("/api")), *http, clock)),
            appNodeApiClientProvider.overrideWithValue(
                std::make_shared<AppNodeApiClient>(panel.url(), http, panelKey, clock)),
        });
    }

    // The access token is derived from the user, so "u1" gets "access-u1" and tests can tell users
    // apart by token.
    void signInAs(const char* userId, const char* email = "user@example.com")
    {
        wait(session->signIn(MobileAuthBundle(
            MobileTokenPair(QStringLiteral("access-") + QString::fromLatin1(userId), QStringLiteral("r")),
            QString::fromLatin1(userId), QString::fromLatin1(email), std::nullopt)));
    }
    void signOut() { wait(session->signOut()); }

    template<typename T>
    T settled(const AsyncProvider<T>& provider)
    {
        return wait(container->future(provider));
    }
};

}  // namespace korvel::testing
