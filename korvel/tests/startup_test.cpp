#include "api/shared_providers.h"
#include "app/startup_steps.h"
#include "auth_client.h"
#include "dev_config.h"
#include "features/auth/application/auth_providers.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"
#include "network_http_client.h"
#include "router/app_router.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using namespace std::chrono_literals;

// A keychain whose reads take as long as the test says, on the fake clock.
class SlowSecureStore final : public SecureStore {
public:
    SlowSecureStore(Clock& clock, Duration delay) : m_clock(clock), m_delay(delay) {}
    QCoro::Task<std::optional<QString>> read(const QString& key) override
    {
        co_await m_clock.sleep(m_delay);
        co_return co_await m_inner.read(key);
    }
    QCoro::Task<> write(const QString& key, const QString& value) override { return m_inner.write(key, value); }
    QCoro::Task<> remove(const QString& key) override { return m_inner.remove(key); }

private:
    Clock& m_clock;
    Duration m_delay;
    testing::MemorySecureStore m_inner;
};

MobileAuthBundle bundleFor(const QString& userId)
{
    return MobileAuthBundle(MobileTokenPair("access-" + userId, "refresh-" + userId), userId, userId + "@example.com",
                            std::nullopt);
}

struct StartupRestoreCase {
    const char* name;
    Duration delay;
    bool signedIn;
};

TEST(StartupTest, ASessionRestoreSlowerThanTenSecondsCountsAsSignedOut)
{
    const StartupRestoreCase cases[] = {{"quick", 9s, true}, {"too slow", 11s, false}};
    for (const auto& c : cases) {
        testing::FakeClock clock;
        const Lifespan run;
        SlowSecureStore store(clock, c.delay);
        const QString entry = QString::fromStdString(bundleFor("u1").toJson().dump());
        testing::wait(store.write(MagicLinkSession::kStorageKey, entry));
        std::optional<MobileAuthBundle> restored;
        bool done = false;
        // A named closure: the coroutine reads its captures for as long as it runs.
        auto restore = [&]() -> QCoro::Task<> {
            restored = co_await restoreSignedInBundle(run, store, {}, clock);
            done = true;
        };
        auto restoring = restore();
        clock.advance(10s);
        clock.advance(1s);
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(restored.has_value(), c.signedIn) << c.name;
    }
}

// Locale units that take their time, on the fake clock.
class SlowUnits final : public l10n::LocaleUnits {
public:
    SlowUnits(Clock& clock, Duration delay) : m_clock(clock), m_delay(delay) {}
    QCoro::Task<std::optional<QByteArray>> load(l10n::AppLocale locale) override
    {
        co_await m_clock.sleep(m_delay);
        co_return co_await m_inner.load(locale);
    }

private:
    Clock& m_clock;
    Duration m_delay;
    l10n::ResourceLocaleUnits m_inner;
};

TEST(StartupTest, ALocaleSwitchSlowerThanTwoSecondsDoesNotHoldTheStart)
{
    testing::FakeClock clock;
    const Lifespan run;
    l10n::LocaleSettings settings(std::make_shared<SlowUnits>(clock, 5s));
    bool started = false;
    auto start = [&]() -> QCoro::Task<> {
        co_await switchToDeviceLocale(run, settings, l10n::AppLocale::frFr, clock);
        started = true;
    };
    auto switching = start();
    clock.advance(2s);
    EXPECT_TRUE(started);
    EXPECT_NE(settings.currentLocale(), l10n::AppLocale::frFr);
    clock.advance(3s);
    EXPECT_EQ(settings.currentLocale(), l10n::AppLocale::frFr) << "the switch completes on its own";
}

TEST(StartupTest, TheRouterFollowsSignInButNotTokenRefreshes)
{
    auto keychain = std::make_shared<testing::MemorySecureStore>();
    NetworkHttpClient http;
    ProviderContainer container({
        sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(keychain),
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(QUrl("http://127.0.0.1:9/api"), http)),
    });
    auto router = container.read(appRouterProvider);
    testing::waitUntil([&] { return router->location() != QLatin1String("/"); }, 5000);
    router->go("/onboard/welcome");
    ASSERT_EQ(router->location(), "/onboard/welcome");

    auto session = container.read(magicLinkSessionInstanceProvider);
    testing::wait(session->signIn(bundleFor("u1")));
    EXPECT_EQ(router->location(), "/home");

    // A redirect would now leave the diagnostics route; a notification that keeps the user signed
    // in (a token refresh) must not re-run it.
    testing::MemoryPreferencesStore devPrefs;
    KorvelDevConfig::loadFromPrefs(devPrefs);
    EXPECT_TRUE(testing::wait(KorvelDevConfig::toggle(devPrefs)));
    router->go("/settings/vpn-diagnostics");
    EXPECT_FALSE(testing::wait(KorvelDevConfig::toggle(devPrefs)));
    testing::wait(session->signIn(bundleFor("u1")));
    EXPECT_EQ(router->location(), "/settings/vpn-diagnostics");

    router->go("/settings/account");
    testing::wait(session->signOut());
    EXPECT_EQ(router->location(), "/onboard/welcome");
}

}  // namespace
}  // namespace korvel
