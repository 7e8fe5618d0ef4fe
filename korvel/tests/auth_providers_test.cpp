#include "features/auth/application/auth_providers.h"
#include "state/provider_container.h"

#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

MobileAuthBundle bundleOf(const char* access)
{
    return {MobileTokenPair(QString::fromLatin1(access), QStringLiteral("r")), QStringLiteral("u1"), QStringLiteral("e"),
            std::nullopt};
}

TEST(AuthProvidersTest, SessionWatchersHearEveryChangeAndTheFlagOnlyItsFlips)
{
    testing::MemorySecureStore keychain;
    const auto session = std::make_shared<MagicLinkSession>(keychain, nullptr);
    ProviderContainer container({magicLinkSessionInstanceProvider.overrideWithValue(session)});
    int sessionChanges = 0;
    std::vector<bool> flags;
    const auto watchingSession = container.listen(magicLinkSessionProvider, [&](const auto&) { ++sessionChanges; });
    const auto watchingFlag = container.listen(magicLinkSignedInProvider, [&](bool signedIn) { flags.push_back(signedIn); });
    EXPECT_FALSE(container.read(magicLinkSignedInProvider));

    testing::wait(session->signIn(bundleOf("a1")));
    testing::wait(session->signIn(bundleOf("a2")));
    testing::wait(session->signOut());
    testing::wait(session->signOut());

    EXPECT_EQ(sessionChanges, 3);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_EQ(container.read(magicLinkSessionProvider), session);
}

TEST(AuthProvidersTest, ClientsNeedTheStartUpOverrides)
{
    ProviderContainer container;
    try {
        static_cast<void>(container.read(authClientProvider));
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "override authClientProvider in main with the prod base URL");
    }
}

}  // namespace
}  // namespace korvel
