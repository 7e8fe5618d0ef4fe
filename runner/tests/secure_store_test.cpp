#include "plugins/secure_store_plugin.h"

#include "channel_hub.h"
#include "features/auth/application/magic_link_session.h"
#include "platform/channel_secure_store.h"

#include "kit/wait.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace korvel::runner::plugins {
namespace {

// Against the real keychain: scripts/with-secret-service provides a private one.
class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("KORVEL_SECRET_SERVICE") != QLatin1String("1"))
            GTEST_SKIP() << "needs a Secret Service: run under scripts/with-secret-service";
        installSecureStore(m_hub, QStringLiteral("korvel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    }

    engine::ChannelHub m_hub;
    ChannelSecureStore m_store{m_hub};
};

TEST_F(KeychainTest, WrittenEntryReadsBack)
{
    testing::wait(m_store.write("korvel.auth.bundle.v1", "{\"access\":\"a\"}"));
    EXPECT_EQ(testing::wait(m_store.read("korvel.auth.bundle.v1")), QStringLiteral("{\"access\":\"a\"}"));

    testing::wait(m_store.write("korvel.auth.bundle.v1", "second"));
    EXPECT_EQ(testing::wait(m_store.read("korvel.auth.bundle.v1")), QStringLiteral("second"));
}

TEST_F(KeychainTest, ASignedInSessionSurvivesARestart)
{
    const MobileAuthBundle bundle(MobileTokenPair("access-1", "refresh-1"), "u1", "u1@example.com", 7);
    {
        MagicLinkSession session(m_store, nullptr);
        testing::wait(session.signIn(bundle));
    }
    // A new run reads the keychain again.
    ChannelSecureStore afterRestart(m_hub);
    const auto restored = testing::wait(MagicLinkSession::restore(afterRestart, {}));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->toJson(), bundle.toJson());

    MagicLinkSession session(afterRestart, nullptr, std::make_shared<const MobileAuthBundle>(*restored));
    testing::wait(session.signOut());
    EXPECT_EQ(testing::wait(MagicLinkSession::restore(afterRestart, {})), std::nullopt);
}

TEST_F(KeychainTest, DeletedEntryIsGone)
{
    testing::wait(m_store.write("korvel.profile_cache.v1.u1", "cached"));
    testing::wait(m_store.remove("korvel.profile_cache.v1.u1"));
    EXPECT_EQ(testing::wait(m_store.read("korvel.profile_cache.v1.u1")), std::nullopt);
    // Deleting again is not an error: the entry is as asked.
    testing::wait(m_store.remove("korvel.profile_cache.v1.u1"));
}

TEST_F(KeychainTest, MissingEntryReadsAsNothing)
{
    EXPECT_EQ(testing::wait(m_store.read("korvel.never_written")), std::nullopt);
}

TEST(SecureStoreChannelTest, CallWithoutAKeyIsRejectedBeforeTheKeychain)
{
    engine::ChannelHub hub;
    installSecureStore(hub, QStringLiteral("korvel-test"));
    ChannelSecureStore store(hub);
    try {
        testing::wait(store.read(QString()));
        FAIL() << "read without a key";
    } catch (const PlatformException& e) {
        EXPECT_EQ(e.code(), "invalid_argument");
    }
}

}  // namespace
}  // namespace korvel::runner::plugins
