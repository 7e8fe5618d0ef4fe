/*
 * Reads the providers behind the identity page without any user interface. Each case scripts the
 * server, signs in where needed, and then waits for the future of identityMeProvider or
 * identitySessionsProvider from one container. The cases cover what a read yields, how it fails,
 * and that the two values share a token refresh but not their errors.
 */
#include "auth_client.h"
#include "features/identity/application/identity_providers.h"

#include "signed_in_app.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

class IdentityProvidersTest : public ::testing::Test {
protected:
    testing::SignedInApp app;
    // Built from app's overrides, address and HTTP client, so app has to be declared before it.
    ProviderContainer container{app.overrides({
        authClientProvider.overrideWithValue(std::make_shared<AuthClient>(app.baseUrl(), app.http, app.backend.clock)),
    })};
};

TEST_F(IdentityProvidersTest, SignedOutBothValuesFailWithTheStateError)
{
    // The two futures have different result types; wrapping each in a function that drops its
    // result lets one loop check both.
    for (const auto& read :
         {std::function<void()>([&] { static_cast<void>(testing::wait(container.future(identityMeProvider))); }),
          std::function<void()>(
              [&] { static_cast<void>(testing::wait(container.future(identitySessionsProvider))); })}) {
        try {
            read();
            // Reached only when the read did not throw, which would mean that it worked without a
            // session.
            FAIL() << "read";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "identity API called while signed out");
        }
    }
    // The error has to come before anything is sent, so neither path may have seen a request.
    EXPECT_EQ(app.backend.requestsTo("/api/auth/me") + app.backend.requestsTo("/api/auth/sessions"), 0);
}

TEST_F(IdentityProvidersTest, ReadsTheUserAndTheSessionsInOrder)
{
    app.signIn();
    app.backend.server.on("GET", "/api/auth/me",
                          testing::ScriptedReply::json(200, R"({"id":"u1","email":"a@example.com",
        "email_verified":true,"provider":"magic_link","created_at":"2025-03-04T05:06:07Z","full_name":"  "})"));
    // The list entry "junk" is not an object and is skipped without failing the rest, leaving two
    // of three. The server's order is kept: s2 stays first although s1 was seen a day later.
    app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, R"({"sessions":[
        {"id":"s2","device":{"id":"d2","platform":"ios","model":""},"created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-01-02T00:00:00Z"},
        "junk",
        {"id":"s1","device":{"id":"d1","platform":"macos","model":"Mac","app_version":"2.3.0"},"created_at":"2026-01-01T00:00:00Z","last_seen_at":"2026-01-03T00:00:00Z","is_current":true}]})"));

    const User me = testing::wait(container.future(identityMeProvider));
    EXPECT_EQ(me.email, QStringLiteral("a@example.com"));
    EXPECT_TRUE(me.emailVerified);
    // The reply has no last_active_at, and that leaves the value empty instead of failing the
    // read.
    EXPECT_FALSE(me.lastActiveAt);
    const QList<Session> sessions = testing::wait(container.future(identitySessionsProvider));
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions[0].device.platform, QStringLiteral("ios"));
    EXPECT_TRUE(sessions[1].isCurrent);
}

TEST_F(IdentityProvidersTest, AnExpiredTokenIsRefreshedOnceForBothValues)
{
    app.signIn(QStringLiteral("u1"), QStringLiteral("a1"));
    app.backend.server.acceptOnlyBearer("a2", testing::ScriptedReply::json(401, R"({"status":401,"title":"expired"})"));
    app.backend.server.on("POST", "/api/auth/refresh",
                          testing::ScriptedReply::json(200, R"({"access_token":"a2","refresh_token":"r2"})"));
    app.backend.server.on("GET", "/api/auth/me",
                          testing::ScriptedReply::json(200, R"({"id":"u1","email":"a@example.com",
        "provider":"magic_link","created_at":"2025-03-04T05:06:07Z"})"));
    app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, R"({"sessions":[]})"));
    // Both values are listened to before either is awaited, so the two reads can meet the expired
    // token a1 together. They must still cause just one refresh.
    const auto me = container.listen(identityMeProvider, [](const auto&) {});
    const auto sessions = container.listen(identitySessionsProvider, [](const auto&) {});
    EXPECT_EQ(testing::wait(container.future(identityMeProvider)).email, QStringLiteral("a@example.com"));
    EXPECT_TRUE(testing::wait(container.future(identitySessionsProvider)).isEmpty());
    EXPECT_EQ(app.backend.requestsTo("/api/auth/refresh"), 1);
}

TEST_F(IdentityProvidersTest, TheBlocksFailApart)
{
    app.signIn();
    app.backend.server.on("GET", "/api/auth/me", testing::ScriptedReply::json(500, R"({"status":500,"title":"down"})"));
    app.backend.server.on("GET", "/api/auth/sessions", testing::ScriptedReply::json(200, R"({"sessions":[]})"));
    try {
        static_cast<void>(testing::wait(container.future(identityMeProvider)));
        FAIL() << "read";
    } catch (const KorvelApiException& e) {
        EXPECT_EQ(e.problem().status, 500);
    }
    // Read after the account has failed in the same container, to show that its error does not
    // spread to the sessions.
    EXPECT_TRUE(testing::wait(container.future(identitySessionsProvider)).isEmpty());
}

TEST_F(IdentityProvidersTest, AUserWithoutItsCreationTimeFailsTheRead)
{
    app.signIn();
    // The reply is a 200 with valid JSON but no created_at, so the failure comes from reading the
    // fields and not from the request.
    app.backend.server.on(
        "GET", "/api/auth/me",
        testing::ScriptedReply::json(200, R"({"id":"u1","email":"a@example.com","provider":"google"})"));
    EXPECT_THROW(static_cast<void>(testing::wait(container.future(identityMeProvider))), DataFormatError);
}

}  // namespace
}  // namespace korvel
