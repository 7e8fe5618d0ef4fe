/*
 * Covers sessions kept in the keychain: restoring them at start, renewing their tokens, clearing
 * them and keeping a stable device id. An AuthRepository joins a client that talks to a loopback
 * server with a storage over an in-memory keychain, and an AuthController starts the restore when
 * it is constructed. The stored refresh token, session id and server device id are needed
 * together, while the client device id outlives the session. The last test uses a keychain whose
 * reads are held back, to end a restore after its owners are gone.
 */
#include "features/auth/application/auth_controller.h"
#include "features/auth/data/auth_repository.h"
#include "features/auth/data/auth_storage.h"
#include "features/auth/data/device_fingerprint.h"

#include "auth_client.h"
#include "network_http_client.h"
#include "platform/system_info.h"

#include "kit/app/fixed_system_info.h"
#include "kit/app/memory_secure_store.h"
#include "kit/fake_clock.h"
#include "kit/gate.h"
#include "kit/loopback_server.h"
#include "kit/wait.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

const QString kRefreshKey = QString::fromLatin1(AuthStorage::kRefreshTokenKey);
const QString kSessionKey = QString::fromLatin1(AuthStorage::kSessionIdKey);
const QString kServerDeviceKey = QString::fromLatin1(AuthStorage::kServerDeviceIdKey);
const QString kClientDeviceKey = QString::fromLatin1(AuthStorage::kClientDeviceIdKey);

constexpr char kOlderDeviceUser[] =
    R"({"id":"u1","email":"a@b.c","provider":"email","created_at":"2026-01-02T03:04:05Z"})";

class OlderDeviceSessionTest : public ::testing::Test {
protected:
    // Each flag leaves out one of the three keys a restore needs. The client device id is written
    // in every case, so tests can check that clearing a session spares it.
    void storeSession(bool refresh = true, bool session = true, bool device = true)
    {
        if (refresh)
            testing::wait(keychain.write(kRefreshKey, QStringLiteral("r1")));
        if (session)
            testing::wait(keychain.write(kSessionKey, QStringLiteral("s1")));
        if (device)
            testing::wait(keychain.write(kServerDeviceKey, QStringLiteral("d1")));
        testing::wait(keychain.write(kClientDeviceKey, QStringLiteral("client-1")));
    }

    // The controller's value once its restore has settled.
    std::optional<AuthState> restoredState(AuthRepository& repo)
    {
        AuthController controller(repo, clock);
        // The restore may already have settled in the constructor. Waiting for a signal that has
        // already passed would then last until the timeout.
        if (controller.state().isLoading()) {
            QEventLoop loop;
            QObject::connect(&controller, &AuthController::changed, &loop, &QEventLoop::quit);
            // Ends the wait after five seconds if the restore hangs, and the check below then
            // reports it. The loop is the timer's context object, so the timer cannot fire after
            // the loop has gone.
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_FALSE(controller.state().isLoading());
        return controller.state().value();
    }

    // Each of these members refers to ones declared above it: the client to the server's address,
    // the HTTP client and the clock, the repository to the client and the storage. Keep the order,
    // since destruction runs in reverse.
    testing::LoopbackServer server;
    testing::FakeClock clock;
    NetworkHttpClient http;
    AuthClient client{server.url(QStringLiteral("/api")), http, clock};
    testing::MemorySecureStore keychain;
    AuthStorage storage{keychain};
    AuthRepository repository{client, storage};
};

TEST_F(OlderDeviceSessionTest, NothingStoredGivesNoneWithoutACall)
{
    // Each row lacks exactly one key: the refresh token, the session id or the server device id.
    const std::array<std::array<bool, 3>, 3> partial{{{false, true, true}, {true, false, true}, {true, true, false}}};
    for (const auto& [refresh, session, device] : partial) {
        storeSession(refresh, session, device);
        EXPECT_FALSE(restoredState(repository));
        // Without this the keys would add up: the first row leaves s1 and d1, the second writes
        // r1, and the set would be complete.
        testing::wait(storage.clearSession());
    }
    EXPECT_TRUE(server.received().empty());
}

TEST_F(OlderDeviceSessionTest, RestoreRenewsTheTokensAndReadsTheUser)
{
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"access_token":"a2","refresh_token":"r2"})"));
    server.on("GET", "/api/auth/me", ScriptedReply::json(200, kOlderDeviceUser));
    storeSession();

    const auto state = restoredState(repository);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->user.id, "u1");
    // The new refresh token replaces r1 in the keychain, the session id stays as it was, and the
    // access token is held by the repository.
    EXPECT_EQ(keychain.entries().value(kRefreshKey), "r2");
    EXPECT_EQ(keychain.entries().value(kSessionKey), "s1");
    EXPECT_EQ(repository.cachedAccessToken(), "a2");
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    // Parsed values are compared, so the order of the fields does not matter. The device id sent
    // is the server's d1 and not client-1.
    EXPECT_EQ(Json::parse(received[0].body),
              Json::parse(R"({"session_id":"s1","refresh_token":"r1","device_id":"d1"})"));
    // The user is read with the token just received, so the refresh has to come first.
    EXPECT_EQ(received[1].header("Authorization"), "Bearer a2");
}

TEST_F(OlderDeviceSessionTest, ARefusedRefreshClearsTheSessionButNotTheDeviceId)
{
    // A 401 is a definite answer that the session is over, unlike a failed connection, so the
    // three session keys are removed.
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(401, R"({"status":401,"code":"unauthorized"})"));
    storeSession();
    EXPECT_FALSE(restoredState(repository));
    EXPECT_FALSE(keychain.entries().contains(kRefreshKey));
    EXPECT_FALSE(keychain.entries().contains(kSessionKey));
    EXPECT_FALSE(keychain.entries().contains(kServerDeviceKey));
    EXPECT_EQ(keychain.entries().value(kClientDeviceKey), "client-1");
}

TEST(OlderDeviceSessionUnreachableTest, AnUnreachableBackEndKeepsTheStoredSession)
{
    testing::DroppingServer dropping;
    testing::FakeClock clock;
    NetworkHttpClient http;
    AuthClient client{dropping.url(QStringLiteral("/api")), http, clock};
    testing::MemorySecureStore keychain;
    AuthStorage storage{keychain};
    AuthRepository repository{client, storage};
    testing::wait(storage.saveTokens(QStringLiteral("r1"), QStringLiteral("d1"), QStringLiteral("s1")));

    // The restore yields no state, but nothing is cleared: a lost connection says nothing about
    // the session, and a later start can try again with the same keys.
    EXPECT_FALSE(testing::wait(repository.tryRestore()));
    EXPECT_EQ(keychain.entries().value(kRefreshKey), "r1");
    EXPECT_EQ(keychain.entries().size(), 3);
}

TEST_F(OlderDeviceSessionTest, LogoutWithoutARestoredSessionOnlyClearsTheKeys)
{
    storeSession();
    // No session was restored in this run, so logout sends no request and just removes the stored
    // session keys.
    testing::wait(repository.logout());
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(keychain.entries().keys(), QStringList{kClientDeviceKey});
}

TEST(DeviceFingerprintTest, MakesTheDeviceIdOnceAndKeepsIt)
{
    testing::MemorySecureStore keychain;
    AuthStorage storage{keychain};
    testing::FixedSystemInfo system;
    system.device = {.productVersion = QStringLiteral("12"), .model = QStringLiteral("Macmini9,1")};
    system.package = {.version = QStringLiteral("1.4.0"), .buildNumber = QStringLiteral("77")};
    DeviceFingerprint fingerprint{storage, system};

    const DeviceInput first = testing::wait(fingerprint.resolve());
    // QUuid::Random is version 4, so the id is random and not derived from the machine's data.
    EXPECT_EQ(QUuid::fromString(first.deviceId).version(), QUuid::Random);
    EXPECT_EQ(keychain.entries().value(kClientDeviceKey), first.deviceId);
    EXPECT_EQ(first.platform, "macos");
    EXPECT_EQ(first.appVersion, "1.4.0");
    EXPECT_EQ(first.osVersion, "12");
    EXPECT_EQ(first.model, "Macmini9,1");
    // Later calls must read the stored id back; making a new one each time would look like a new
    // device.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(testing::wait(fingerprint.resolve()).deviceId, first.deviceId);

    // A keychain that fails is not the same as an empty one. The error is passed on, so no second
    // id is made for the same device.
    keychain.failWith(QStringLiteral("locked"));
    EXPECT_THROW(testing::wait(fingerprint.resolve()), PlatformException);
}

// A keychain that answers each read only when the test releases it, found (nothing stored) or
// failed, as a keychain job that ends after the run has quit does.
class HeldSecureStore final : public SecureStore {
public:
    explicit HeldSecureStore(bool fails) : m_fails(fails) {}

    QCoro::Task<std::optional<QString>> read(const QString&) override
    {
        // Counted before the wait, while m_answered is counted after it, so a test can tell a read
        // that has started from one that has been answered.
        ++m_held;
        co_await m_release.wait();
        ++m_answered;
        if (m_fails)
            throw PlatformException(QStringLiteral("keychain_error"), QStringLiteral("keychain unavailable"));
        co_return std::nullopt;
    }
    QCoro::Task<> write(const QString&, const QString&) override { co_return; }
    QCoro::Task<> remove(const QString&) override
    {
        ++m_removed;
        co_return;
    }

    void release() { m_release.release(); }

    int m_held = 0;
    int m_answered = 0;
    int m_removed = 0;

private:
    bool m_fails;
    testing::Gate m_release;
};

// The run quits while the restore waits for the keychain: the controller, the repository and its
// storage go, the keychain answers afterwards, and the restore ends there without touching them
// (a failed read would otherwise clear the session through the storage that has gone).
TEST(OlderDeviceSessionLifetimeTest, ARestoreWhoseRepositoryWentEndsAtItsNextStep)
{
    // Both ways a read can end are tried, since a value and an exception take different paths
    // through the waiting restore.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "found");
        HeldSecureStore keychain(fails);
        testing::FakeClock clock;
        NetworkHttpClient http;
        auto client = std::make_unique<AuthClient>(QUrl(QStringLiteral("http://127.0.0.1:9/api")), http, clock);
        auto storage = std::make_unique<AuthStorage>(keychain);
        auto repository = std::make_unique<AuthRepository>(*client, *storage);
        auto controller = std::make_unique<AuthController>(*repository, clock);
        // The controller's constructor has started the restore, which now waits in its first read.
        ASSERT_EQ(keychain.m_held, 1);

        // Each object goes before the ones it refers to: the controller before the repository, the
        // repository before the storage and the client. The keychain stays, because the held read
        // still belongs to it.
        controller.reset();
        repository.reset();
        storage.reset();
        client.reset();
        keychain.release();
        // Runs whatever the released read has queued, so a late step of the restore would show in
        // the counters below.
        QCoreApplication::processEvents();
        EXPECT_EQ(keychain.m_answered, 1);
        // Still one read: the restore did not go on to the next key. No removal either, so the
        // failed read did not clear the session.
        EXPECT_EQ(keychain.m_held, 1);
        EXPECT_EQ(keychain.m_removed, 0);
    }
}

}  // namespace
}  // namespace korvel
