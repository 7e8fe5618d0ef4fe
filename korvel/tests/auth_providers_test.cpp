/*
 * Runs the magic-link auth providers inside a ProviderContainer and checks what listeners are
 * told, what an unset provider throws and how an expired token is renewed. Where a session is
 * needed, the test builds it on an in-memory store and puts it in with overrideWithValue, so test
 * and container act on the same object. The refresh test signs in first, because the stored pair
 * is what the session renews from.
 */
#include "features/auth/application/auth_providers.h"
#include "state/provider_container.h"

#include "auth_backend.h"

#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Just the access token varies between bundles; refresh token, user id and e-mail stay fixed, so
// two sign-ins with different arguments count as changes through the access token alone.
MobileAuthBundle bundleOf(const char* access)
{
    return {MobileTokenPair(QString::fromLatin1(access), QStringLiteral("r")), QStringLiteral("u1"),
            QStringLiteral("e"), std::nullopt};
}

TEST(AuthProvidersTest, SessionWatchersHearEveryChangeAndTheFlagOnlyItsFlips)
{
    testing::MemorySecureStore keychain;
    const auto session = std::make_shared<MagicLinkSession>(keychain, nullptr);
    ProviderContainer container({magicLinkSessionInstanceProvider.overrideWithValue(session)});
    int sessionChanges = 0;
    std::vector<bool> flags;
    const auto watchingSession = container.listen(magicLinkSessionProvider, [&](const auto&) { ++sessionChanges; });
    const auto watchingFlag =
        container.listen(magicLinkSignedInProvider, [&](bool signedIn) { flags.push_back(signedIn); });
    // This starting false is seen by reading. It never reaches the listener, as flags later holds
    // only {true, false}.
    EXPECT_FALSE(container.read(magicLinkSignedInProvider));

    // Four calls give three session changes: a1, a2 and the first sign-out each count, and the
    // second sign-out finds nothing to end. The flag flips only at a1 and at the first sign-out,
    // since a2 replaces a session that is already signed in.
    testing::wait(session->signIn(bundleOf("a1")));
    testing::wait(session->signIn(bundleOf("a2")));
    testing::wait(session->signOut());
    testing::wait(session->signOut());

    EXPECT_EQ(sessionChanges, 3);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    // The provider's value is the same shared pointer throughout, so the three notifications come
    // from changes inside the session and not from a new value.
    EXPECT_EQ(container.read(magicLinkSessionProvider), session);
}

TEST(AuthProvidersTest, ClientsNeedTheStartUpOverrides)
{
    ProviderContainer container;
    try {
        static_cast<void>(container.read(authClientProvider));
        // Reached only when the read does not throw. An exception of another type passes the
        // handler below and also fails the test.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "override authClientProvider in main with the prod base URL");
    }
}

TEST(AuthProvidersTest, AProviderCallRefreshesThroughTheContainersSession)
{
    testing::SignInBackend backend;
    backend.server.on("POST", "/api/auth/refresh",
                      testing::ScriptedReply::json(200, R"({"access_token":"new","refresh_token":"r2"})"));
    // The aliasing constructor with an empty owner gives a shared_ptr that points at
    // backend.client but never deletes it. The backend is declared first, so it outlives this
    // pointer and the session that uses it.
    std::shared_ptr<MagicLinkAuthClient> client(std::shared_ptr<void>(), &backend.client);
    testing::MemorySecureStore keychain;
    const auto session = std::make_shared<MagicLinkSession>(keychain, client.get());
    testing::wait(session->signIn(bundleOf("old")));
    ProviderContainer container({magicLinkSessionInstanceProvider.overrideWithValue(session),
                                 magicLinkClientProvider.overrideWithValue(client)});
    const AsyncProvider<QString> greeting{QStringLiteral("greeting"), [](Ref ref) -> QCoro::Task<QString> {
                                              std::function<QCoro::Task<QString>(QString)> call =
                                                  [](QString token) -> QCoro::Task<QString> {
                                                  // The stored token is "old", so the first attempt
                                                  // ends in a 401. "hello" can only come back if the
                                                  // refresh ran and the call was repeated with "new".
                                                  if (token != QLatin1String("new"))
                                                      throw KorvelApiException(Problem::fallback(401));
                                                  co_return QStringLiteral("hello");
                                              };
                                              auto running = withAutoRefresh<QString>(std::move(ref), std::move(call));
                                              co_return co_await std::move(running);
                                          }};

    EXPECT_EQ(testing::wait(container.future(greeting)), "hello");
    // The renewed token must also be kept in the session, not just handed to the repeated call.
    EXPECT_EQ(session->bundle()->tokens().accessToken(), "new");
}

}  // namespace
}  // namespace korvel
