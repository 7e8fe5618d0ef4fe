/*
 * Checks how loading and saving a profile work with a copy kept in the keychain under a key for
 * each user. A successful fetch or save writes the profile the back end returned to the signed-in
 * user's entry; a failed fetch falls back to that entry if it can be read as a profile, and
 * otherwise the fetch error comes out. The tests sign in, script a reply, run the provider to its
 * end and compare the keychain entry, the recorded requests or the exception.
 */
#include "features/settings/application/profile_providers.h"

#include "signed_in_app.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// Leaves out most members on purpose of the next constant: there they appear as empty strings, in
// a fixed order, because the entry is compared as exact text.
const std::string kAnswer = R"({"email":"a@example.com","firstname":"Ada","city":"Oslo","user_type":"business"})";
const QString kCachedText = QStringLiteral(
    R"({"email":"a@example.com","firstname":"Ada","lastname":"","companyname":"","address1":"","address2":"",)"
    R"("city":"Oslo","state":"","postcode":"","country":"","phonenumber":"","tax_id":"","user_type":"business"})");

class ProfileProvidersTest : public ::testing::Test {
protected:
    // Gives a null string when the user has no entry.
    [[nodiscard]] QString entryOf(const char* userId) const
    {
        return app.keychain->entries().value(SecureProfileCacheStore::keyFor(QString::fromLatin1(userId)));
    }
    // Waits for the write to finish, so a load that follows finds the entry.
    void putEntry(const char* userId, const QString& text)
    {
        testing::wait(app.keychain->write(SecureProfileCacheStore::keyFor(QString::fromLatin1(userId)), text));
    }
    // Throws the provider's error if the load fails. A settled result is given again until the
    // provider is invalidated or something it depends on changes.
    Profile load() { return testing::wait(container.future(profileProvider)); }

    testing::SignedInApp app;
    std::shared_ptr<ProfileClient> client = std::make_shared<ProfileClient>(app.baseUrl(), app.http, app.backend.clock);
    ProviderContainer container{app.overrides({profileClientProvider.overrideWithValue(client)})};
};

TEST_F(ProfileProvidersTest, AFetchedProfileIsKeptUnderTheUsersKey)
{
    app.signIn(QStringLiteral("u1"));
    app.backend.server.on("GET", "/api/me/profile", testing::ScriptedReply::json(200, kAnswer));
    const Profile profile = load();
    EXPECT_EQ(profile.city, QStringLiteral("Oslo"));
    // The literal pins the key format, which the other checks would not notice changing because
    // they use keyFor themselves.
    EXPECT_EQ(SecureProfileCacheStore::keyFor(QStringLiteral("u1")), QStringLiteral("korvel.profile_cache.v1.u1"));
    EXPECT_EQ(entryOf("u1"), kCachedText);
}

TEST_F(ProfileProvidersTest, AFailedFetchShowsOnlyAUsableEntryOfTheSameUser)
{
    struct Case {
        const char* name;
        // Null means that no entry is written for the case.
        const char* entryUser;
        QString entry;
        bool showsCached;
    };
    const Case cases[] = {
        {"own entry", "u1", kCachedText, true},
        {"no entry", nullptr, {}, false},
        {"not JSON", "u1", QStringLiteral("{oops"), false},
        {"a JSON list", "u1", QStringLiteral("[1,2]"), false},
        {"wrongly typed member", "u1", QStringLiteral(R"({"postcode":5})"), false},
        {"another user's entry", "u2", kCachedText, false},
    };
    // The two failures differ in the exception they lead to: an empty body with status 200 is a
    // transport error, a 503 an API error.
    const testing::ScriptedReply failures[] = {
        testing::ScriptedReply::json(200, ""),  // no usable answer
        testing::ScriptedReply::json(503, R"({"status":503,"title":"down"})"),
    };
    app.signIn(QStringLiteral("u1"));
    for (const testing::ScriptedReply& failure : failures) {
        app.backend.server.on("GET", "/api/me/profile", failure);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / status " + std::to_string(failure.status));
            // Clears both users, since an earlier case may have left an entry under either key.
            for (const char* user : {"u1", "u2"})
                testing::wait(app.keychain->remove(SecureProfileCacheStore::keyFor(QString::fromLatin1(user))));
            if (c.entryUser)
                putEntry(c.entryUser, c.entry);
            // The container is shared by all the cases, so the previous result has to be dropped
            // first.
            container.invalidate(profileProvider);
            if (c.showsCached) {
                EXPECT_EQ(load().city, QStringLiteral("Oslo"));
            } else if (failure.status == 503) {
                // A broken entry does not hide the cause: the error is that of the fetch, not one
                // about parsing the cache.
                EXPECT_THROW(static_cast<void>(load()), KorvelApiException);
            } else {
                EXPECT_THROW(static_cast<void>(load()), KorvelTransportException);
            }
        }
    }
}

TEST_F(ProfileProvidersTest, AKeychainThatCannotBeReadIsTheError)
{
    app.signIn(QStringLiteral("u1"));
    app.backend.server.on("GET", "/api/me/profile",
                          testing::ScriptedReply::json(503, R"({"status":503,"title":"down"})"));
    // Set after the sign-in, so the failure meets the profile load. The 503 sends the load to the
    // cache, and the keychain's error then replaces the API error.
    app.keychain->failWith(QStringLiteral("locked"));
    EXPECT_THROW(static_cast<void>(load()), PlatformException);
}

TEST_F(ProfileProvidersTest, AnotherUserNeverSeesTheFirstUsersProfile)
{
    app.backend.server.on("GET", "/api/me/profile", testing::ScriptedReply::json(200, kAnswer));
    app.signIn(QStringLiteral("u1"));
    // Keeps the provider in use while the user changes, so the first user's value is still held at
    // that moment.
    const auto listening = container.listen(profileProvider, [](const auto&) {});
    EXPECT_EQ(load().firstname, QStringLiteral("Ada"));

    app.backend.server.on("GET", "/api/me/profile",
                          testing::ScriptedReply::json(503, R"({"status":503,"title":"down"})"));
    app.signIn(QStringLiteral("u2"), QStringLiteral("a2"));
    // Nothing is invalidated by hand here; the change of user alone must make the provider load
    // again.
    EXPECT_THROW(static_cast<void>(load()), KorvelApiException);
    EXPECT_FALSE(app.keychain->entries().contains(SecureProfileCacheStore::keyFor(QStringLiteral("u2"))));
}

TEST_F(ProfileProvidersTest, SignedOutTheProfileIsAStateError)
{
    try {
        static_cast<void>(load());
        // Reached only if the load did not throw.
        FAIL() << "loaded";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "profile requested while signed out");
    }
    EXPECT_TRUE(app.serviceRequests().empty());
}

TEST_F(ProfileProvidersTest, ASaveCachesTheProfileTheBackEndReturned)
{
    app.signIn(QStringLiteral("u1"));
    // Three cities tell the sources apart: Bergen was cached, Trondheim is sent and Oslo comes
    // back. Oslo must win in both the result and the entry.
    putEntry("u1", QStringLiteral(R"({"city":"Bergen"})"));
    app.backend.server.on("PATCH", "/api/me/profile", testing::ScriptedReply::json(200, kAnswer));
    const WireFields changes{{QStringLiteral("city"), QStringLiteral("Trondheim")}};
    const Profile saved = testing::wait(container.read(profileSaveProvider)(changes));
    EXPECT_EQ(saved.city, QStringLiteral("Oslo"));
    EXPECT_EQ(entryOf("u1"), kCachedText);
    // One request in total, so the save does not fetch the profile again.
    ASSERT_EQ(app.serviceRequests().size(), 1u);
    EXPECT_EQ(app.serviceRequests().front().body, R"({"city":"Trondheim"})");
}

TEST_F(ProfileProvidersTest, AFailedSaveLeavesTheEntry)
{
    app.signIn(QStringLiteral("u1"));
    putEntry("u1", kCachedText);
    app.backend.server.on("PATCH", "/api/me/profile",
                          testing::ScriptedReply::json(422, R"({"status":422,"title":"bad"})"));
    const WireFields changes{{QStringLiteral("city"), QStringLiteral("Trondheim")}};
    EXPECT_THROW(static_cast<void>(testing::wait(container.read(profileSaveProvider)(changes))), KorvelApiException);
    // The entry changes only after a save succeeds, so it never holds a city the back end refused.
    EXPECT_EQ(entryOf("u1"), kCachedText);
}

TEST(ProfileProvidersDefaultsTest, TheClientNeedsTheStartUpOverride)
{
    // Has no overrides, so the provider's own create function runs and throws.
    ProviderContainer container;
    try {
        static_cast<void>(container.read(profileClientProvider));
        FAIL();
    } catch (const UnimplementedError& e) {
        EXPECT_STREQ(e.what(), "override profileClientProvider in main with the customer-panel BFF base URL");
    }
}

}  // namespace
}  // namespace korvel
