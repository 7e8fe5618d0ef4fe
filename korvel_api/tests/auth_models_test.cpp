/*
 * Checks how users, token pairs and session lists are read from JSON, with no server involved. Two
 * helpers derive variants from a base literal by setting or removing a single member, so a failing
 * case points at that member. The first tests pin the defaults for absent or null members, and the
 * last one lists the inputs that must throw DataFormatError instead of taking a default.
 */
#include "models/auth_models.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvel {
namespace {

const char* kUser = R"({"id":"u1","email":"a@b.c","provider":"magic_link","created_at":"2025-03-01T10:00:00Z"})";

// Parses the base anew for each call, so cases can't affect each other. An existing key is
// overwritten and a new one is added.
Json withMember(const char* base, const char* key, const Json& value)
{
    Json object = json::parse(base);
    object[key] = value;
    return object;
}

// Erasing a key that isn't there does nothing, so a misspelt key leaves the object whole and the
// case that uses it fails its EXPECT_THROW.
Json without(const char* base, const char* key)
{
    Json object = json::parse(base);
    object.erase(key);
    return object;
}

TEST(AuthModelsTest, UserTakesDefaultsForOptionalMembers)
{
    // An explicit null in last_active_at counts the same as leaving it out.
    const User user = User::fromJson(withMember(kUser, "last_active_at", nullptr));
    EXPECT_EQ(user.id, "u1");
    EXPECT_EQ(user.locale, "en");
    EXPECT_FALSE(user.emailVerified);
    EXPECT_EQ(user.lastActiveAt, std::nullopt);
    EXPECT_EQ(user.fullName, std::nullopt);
    EXPECT_EQ(user.createdAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));

    const User full = User::fromJson(withMember(kUser, "last_active_at", "2025-03-02T11:00:00.250+02:00"));
    // 11:00:00.250 at +02:00 is 09:00:00.250 in UTC; the milliseconds must survive.
    EXPECT_EQ(full.lastActiveAt->toUTC(), QDateTime(QDate(2025, 3, 2), QTime(9, 0, 0, 250), Qt::UTC));
}

TEST(AuthModelsTest, TokenPairDefaultsAndTruncatesAndHidesTokens)
{
    const TokenPair pair =
        TokenPair::fromJson(json::parse(R"({"access_token":"A","refresh_token":"R","expires_in":3600.9})"));
    EXPECT_EQ(pair.tokenType, "Bearer");
    // Fractions are cut, not rounded: 3600.9 becomes 3600. The absent refresh lifetime reads as 0.
    EXPECT_EQ(pair.expiresIn, 3600);
    EXPECT_EQ(pair.refreshExpiresIn, 0);
    // The whole text is compared, so printing either token value or adding a field to the output
    // breaks the test.
    EXPECT_EQ(pair.toString(),
              "TokenPair(tokenType: Bearer, accessToken: <redacted>, refreshToken: <redacted>, expiresIn: 3600, "
              "refreshExpiresIn: 0)");
}

TEST(AuthModelsTest, SessionListSkipsNonObjectsAndReadsDevices)
{
    EXPECT_TRUE(SessionList::fromJson(Json::object()).sessions.empty());
    const SessionList list = SessionList::fromJson(json::parse(R"({"sessions":["x",{
        "id":"s1","created_at":"2025-01-01T00:00:00Z","last_seen_at":"2025-01-02T00:00:00Z","is_current":true,
        "device":{"id":"d1","platform":"macos","app_version":"1.2"}}]})"));
    // The list holds two entries, but the text "x" is skipped without an error.
    ASSERT_EQ(list.sessions.size(), 1u);
    const Session& session = list.sessions[0];
    EXPECT_TRUE(session.isCurrent);
    EXPECT_EQ(session.device.platform, "macos");
    EXPECT_EQ(session.device.model, "");
    // A device without created_at gets the epoch as its date, while a missing last_seen_at stays
    // empty; the two absences are not reported alike.
    EXPECT_EQ(session.device.createdAt, json::epoch());
    EXPECT_EQ(session.device.lastSeenAt, std::nullopt);
}

TEST(AuthModelsTest, WrongTypesAndMissingRequiredMembersFail)
{
    const char* session =
        R"({"id":"s1","created_at":"2025-01-01T00:00:00Z","last_seen_at":"2025-01-02T00:00:00Z","device":{"id":"d"}})";
    const struct {
        const char* what;
        // The read is wrapped in a function so that it runs inside EXPECT_THROW. Called while the
        // table is being built, the first exception would end the test.
        std::function<void()> read;
    } cases[] = {
        {"avatar_url number", [] { static_cast<void>(User::fromJson(withMember(kUser, "avatar_url", 5))); }},
        {"email_verified text", [] { static_cast<void>(User::fromJson(withMember(kUser, "email_verified", "yes"))); }},
        {"missing provider", [] { static_cast<void>(User::fromJson(without(kUser, "provider"))); }},
        {"bad created_at", [] { static_cast<void>(User::fromJson(withMember(kUser, "created_at", "yesterday"))); }},
        {"missing access_token",
         [] { static_cast<void>(TokenPair::fromJson(json::parse(R"({"refresh_token":"R"})"))); }},
        {"expires_in text",
         [] {
             static_cast<void>(
                 TokenPair::fromJson(json::parse(R"({"access_token":"A","refresh_token":"R","expires_in":"1"})")));
         }},
        {"sessions object", [] { static_cast<void>(SessionList::fromJson(json::parse(R"({"sessions":{}})"))); }},
        {"missing last_seen_at", [=] { static_cast<void>(Session::fromJson(without(session, "last_seen_at"))); }},
        {"missing device", [=] { static_cast<void>(Session::fromJson(without(session, "device"))); }},
        {"device id number",
         [=] {
             static_cast<void>(Session::fromJson(withMember(session, "device", Json::object({{"id", 1}}))));
         }},
    };
    for (const auto& c : cases)
        EXPECT_THROW(c.read(), DataFormatError) << c.what;
}

}  // namespace
}  // namespace korvel
