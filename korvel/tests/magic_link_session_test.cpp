/*
 * Tests the signed-in session together with its parts: MagicLinkSession on an in-memory keychain,
 * the auth client against a scripted back end, and withAutoRefresh(), which runs a call with the
 * session's access token. When the call meets a 401, the pair is refreshed and the call repeated
 * with the new token. A typical test signs in with signInAs(), starts a call, and lets the back
 * end, the fake clock or a second sign-in interfere. It then checks the tokens the call saw, the
 * keychain entry and how often `changed` was emitted.
 */
#include "features/auth/application/magic_link_session.h"
#include "features/auth/application/with_auto_refresh.h"
#include "features/auth/data/magic_link_auth_client.h"

#include "auth_backend.h"

#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <QCoroFuture>
#include <QPromise>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

// The keychain entry that holds the bundle as JSON. Tests read it past the session, to see what a
// later restore() would find.
const QString kKey = QString::fromLatin1(MagicLinkSession::kStorageKey);

// The email is fixed and the client id absent, so two bundles differ in user and tokens alone.
MobileAuthBundle bundleOf(const char* userId, const char* access, const char* refresh)
{
    return {MobileTokenPair(QString::fromLatin1(access), QString::fromLatin1(refresh)), QString::fromLatin1(userId),
            QStringLiteral("a@b.c"), std::nullopt};
}

// A back-end call that accepts one access token and answers every other with 401.
struct FakeCall {
    QString accepted;
    // One entry for each run, in order, so a repeated call shows up as a further entry.
    QStringList tokensSeen;

    // The returned function points back to this FakeCall, which must outlive the tasks made from
    // it. A run awaits nothing: it ends at once, with the text or with the 401 kept in its task.
    std::function<QCoro::Task<QString>(QString)> fn()
    {
        return [this](QString token) -> QCoro::Task<QString> {
            tokensSeen.append(token);
            if (token != accepted)
                throw KorvelApiException(Problem::fallback(401));
            co_return QStringLiteral("ok with ") + token;
        };
    }
};

class MagicLinkSessionTest : public ::testing::Test, protected testing::SignInBackend {
protected:
    MagicLinkSessionTest()
    {
        QObject::connect(&session, &MagicLinkSession::changed, [this] { ++notifications; });
    }

    void signInAs(const MobileAuthBundle& bundle)
    {
        testing::wait(session.signIn(bundle));
        // Reset last, so that the count leaves out whatever the sign-in itself emitted.
        notifications = 0;
    }

    // A missing entry gives nullopt. An entry that cannot be read throws, so it fails the test and
    // does not pass for a missing one.
    [[nodiscard]] std::optional<QString> storedAccessToken() const
    {
        const auto it = keychain.entries().constFind(kKey);
        if (it == keychain.entries().constEnd())
            return std::nullopt;
        return QString::fromStdString(Json::parse(it->toStdString()).at("access_token").get<std::string>());
    }

    // Has to stay above `session`, as does `crumbs`: members are built in the order of their
    // declaration, and the session's initialiser uses both.
    testing::MemorySecureStore keychain;
    // Shared with background revocations that may end after the test.
    std::shared_ptr<std::vector<Breadcrumb>> crumbs = std::make_shared<std::vector<Breadcrumb>>();
    // Shorthand for the tests only. The session's sink captures the shared_ptr and not this
    // reference, which would dangle once the fixture is gone.
    std::vector<Breadcrumb>& breadcrumbs = *crumbs;
    MagicLinkSession session{keychain, &client, {}, clock, [c = crumbs](Breadcrumb b) { c->push_back(std::move(b)); }};
    int notifications = 0;
};

TEST_F(MagicLinkSessionTest, TwoCallsMeetingA401ShareOneRefreshAndBothRepeat)
{
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"access_token":"new","refresh_token":"r2"})"));
    signInAs(bundleOf("u1", "old", "r1"));
    FakeCall call{QStringLiteral("new"), {}};

    // Both calls start before either is waited for, so both are refused with "old" before the
    // refresh has been answered. The second must join the first one's refresh.
    auto first = withAutoRefresh<QString>(session, client, call.fn());
    auto second = withAutoRefresh<QString>(session, client, call.fn());
    EXPECT_EQ(testing::wait(std::move(first)), "ok with new");
    EXPECT_EQ(testing::wait(std::move(second)), "ok with new");

    EXPECT_EQ(requestsTo("/api/auth/refresh"), 1);
    EXPECT_EQ(server.received().at(0).body, R"({"refresh_token":"r1"})");
    // Two runs with the old token, then one repeat for each call with the new one.
    EXPECT_EQ(call.tokensSeen, QStringList({"old", "old", "new", "new"}));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(session.bundle()->tokens().refreshToken(), "r2");
    EXPECT_EQ(storedAccessToken(), "new");
}

// A call whose 401 arrives only after another call has refreshed and stored the new pair.
TEST_F(MagicLinkSessionTest, A401ForAPairRenewedMeanwhileRepeatsWithTheNewPairWithoutASecondRefresh)
{
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"access_token":"new","refresh_token":"r2"})"));
    signInAs(bundleOf("u1", "old", "r1"));
    FakeCall prompt{QStringLiteral("new"), {}};
    // Stands for a slow back end: the first run of `late` waits on its future until finish() is
    // called.
    QPromise<void> answer;
    answer.start();
    QStringList lateTokens;
    auto late = [&](QString token) -> QCoro::Task<QString> {
        lateTokens.append(token);
        if (lateTokens.size() == 1)
            co_await answer.future();
        if (token != QLatin1String("new"))
            throw KorvelApiException(Problem::fallback(401));
        co_return QStringLiteral("ok with ") + token;
    };

    // The order carries the test. This call hangs with "old"; the prompt one is refused, refreshes
    // and stores "new"; only then does finish() let out the 401 for "old". A refresh started for
    // that late 401 would make the count below 2.
    auto slow = withAutoRefresh<QString>(session, client, late);
    EXPECT_EQ(testing::wait(withAutoRefresh<QString>(session, client, prompt.fn())), "ok with new");
    answer.finish();
    EXPECT_EQ(testing::wait(std::move(slow)), "ok with new");

    EXPECT_EQ(requestsTo("/api/auth/refresh"), 1);
    EXPECT_EQ(lateTokens, QStringList({"old", "new"}));
    EXPECT_EQ(session.bundle()->tokens().refreshToken(), "r2");
}

TEST_F(MagicLinkSessionTest, RefusedRefreshSignsOutDeletesTheEntryAndRevokes)
{
    for (const int refusal : {401, 403}) {
        server.on("POST", "/api/auth/refresh", ScriptedReply::json(refusal, "{}"));
        server.on("POST", "/api/auth/logout", ScriptedReply::json(200, "{}"));
        signInAs(bundleOf("u1", "old", "r1"));
        // The server's log grows over both passes, so positions count from here: `before` is the
        // refresh and `before + 1` the logout, 0 and 1 in the first pass.
        const std::size_t before = server.received().size();
        FakeCall call{QStringLiteral("new"), {}};

        try {
            testing::wait(withAutoRefresh<QString>(session, client, call.fn()));
            FAIL() << "the call's 401 should reach the caller";
        } catch (const KorvelApiException& e) {
            EXPECT_EQ(e.problem().title, "HTTP 401") << "the call's own error, not the refresh failure";
        }
        EXPECT_FALSE(session.isSignedIn());
        EXPECT_EQ(notifications, 1);
        EXPECT_FALSE(keychain.entries().contains(kKey));
        // The revocation runs in the background and may go out after the call has ended. Without
        // this wait the index below could lie past the end.
        ASSERT_TRUE(server.waitForRequests(before + 2));
        const auto revoke = server.received().at(before + 1);
        EXPECT_EQ(revoke.path, "/api/auth/logout");
        EXPECT_EQ(revoke.body, R"({"refresh_token":"r1"})");
    }
}

TEST_F(MagicLinkSessionTest, OtherRefreshFailuresKeepTheSessionAndPassTheCalls401)
{
    // None of these says that the refresh token itself is refused, as 401 and 403 do, so none may
    // sign the user out. The last two are a 200 without a usable pair: a list, and an object that
    // lacks the refresh token.
    const ScriptedReply failures[] = {
        ScriptedReply::json(500, "{}"),
        ScriptedReply::json(404, "{}"),
        ScriptedReply::json(200, "[]"),
        ScriptedReply::json(200, R"({"access_token":"new"})"),
    };
    // Signed in once, outside the loop: the same pair has to survive all the failures in turn.
    signInAs(bundleOf("u1", "old", "r1"));
    for (const auto& failure : failures) {
        server.on("POST", "/api/auth/refresh", failure);
        FakeCall call{QStringLiteral("new"), {}};
        EXPECT_THROW(testing::wait(withAutoRefresh<QString>(session, client, call.fn())), KorvelApiException)
            << failure.status << failure.body;
        // Without a new pair there is nothing to repeat the call with, so it has run just once.
        EXPECT_EQ(call.tokensSeen, QStringList({"old"})) << failure.body;
        EXPECT_TRUE(session.isSignedIn());
        EXPECT_EQ(storedAccessToken(), "old");
    }
    EXPECT_EQ(notifications, 0);
}

TEST_F(MagicLinkSessionTest, ANewBundleDuringTheRefreshDropsThePair)
{
    // Held back by the last value, true, so that the session can change while the refresh is out.
    server.on("POST", "/api/auth/refresh",
              ScriptedReply{
                  200, {{"Content-Type", "application/json"}}, R"({"access_token":"new","refresh_token":"r2"})", true});
    signInAs(bundleOf("u1", "old", "r1"));
    FakeCall call{QStringLiteral("new"), {}};

    auto pending = withAutoRefresh<QString>(session, client, call.fn());
    ASSERT_TRUE(server.waitForRequests(1));
    testing::wait(session.signIn(bundleOf("u2", "other", "r9")));
    server.release();
    // The pair now arriving was renewed from r1, the first user's token. Storing it would put that
    // user's tokens under u2, so it is dropped and the waiting call fails, although the back end
    // answered 200.
    EXPECT_THROW(testing::wait(std::move(pending)), KorvelApiException);
    EXPECT_EQ(session.bundle()->userId(), "u2");
    EXPECT_EQ(storedAccessToken(), "other");

    // The dropped refresh is not in flight any more: the next 401 asks again.
    FakeCall later{QStringLiteral("new"), {}};
    // The session now holds "other", which this call refuses, so a second refresh must go out,
    // with r9 from the new sign-in.
    EXPECT_EQ(testing::wait(withAutoRefresh<QString>(session, client, later.fn())), "ok with new");
    EXPECT_EQ(requestsTo("/api/auth/refresh"), 2);
    EXPECT_EQ(server.received().back().body, R"({"refresh_token":"r9"})");
}

TEST_F(MagicLinkSessionTest, ASuccessAfterTheBundleChangedFailsWithTheFixed401)
{
    signInAs(bundleOf("u1", "old", "r1"));
    // Replaces the bundle from inside the call and then succeeds. The user is u1 both times, so a
    // changed bundle is enough to void the result, even for the same user.
    auto call = [this](QString) -> QCoro::Task<QString> {
        auto replacing = session.signIn(bundleOf("u1", "fresh", "r2"));
        co_await std::move(replacing);
        co_return QStringLiteral("stale");
    };
    try {
        testing::wait(withAutoRefresh<QString>(session, client, call));
        FAIL() << "a result from the replaced bundle must not pass";
    } catch (const KorvelApiException& e) {
        // The text tells this error from a 401 thrown by the call itself, whose title is "HTTP
        // 401"; the status is the same for both.
        EXPECT_EQ(e.toString(), "KorvelApiException(unauthorized: Unauthorized)");
        EXPECT_EQ(e.problem().status, 401);
    }
}

TEST_F(MagicLinkSessionTest, SignedOutCallsFailWithoutCalling)
{
    FakeCall call{QStringLiteral("new"), {}};
    try {
        testing::wait(withAutoRefresh<QString>(session, client, call.fn()));
        FAIL();
    } catch (const SignedOutException& e) {
        EXPECT_STREQ(e.what(), "BFF call attempted while signed out");
    }
    // The function was not run even once, so the failure comes before the call and not from a 401.
    EXPECT_TRUE(call.tokensSeen.isEmpty());
}

TEST_F(MagicLinkSessionTest, StartUpCheckGivesUpOnASlowWhoamiAfterFiveSeconds)
{
    // The held answer is a 401, which would lead to a refresh if it came in time.
    server.on("GET", "/api/auth/whoami", ScriptedReply{401, {}, "", true});
    signInAs(bundleOf("u1", "old", "r1"));
    auto probe = session.probeFreshness();
    ASSERT_TRUE(server.waitForRequests(1));
    // Stops one millisecond short, where the check must still be waiting, and then takes the last
    // one. This pins the limit itself and not just that there is one.
    clock.advance(MagicLinkSession::kWhoamiTimeout - std::chrono::milliseconds(1));
    EXPECT_FALSE(probe.isReady());
    clock.advance(std::chrono::milliseconds(1));
    testing::wait(std::move(probe));
    server.release();
    // A time-out is no refusal: the user stays signed in and no refresh is sent.
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_EQ(requestsTo("/api/auth/refresh"), 0);
    EXPECT_EQ(notifications, 0);
}

TEST_F(MagicLinkSessionTest, StartUpCheckDropsARefreshSlowerThanEightSeconds)
{
    server.on("GET", "/api/auth/whoami", ScriptedReply::json(401, "{}"));
    server.on(
        "POST", "/api/auth/refresh",
        ScriptedReply{
            200, {{"Content-Type", "application/json"}}, R"({"access_token":"late","refresh_token":"r2"})", true});
    signInAs(bundleOf("u1", "old", "r1"));
    auto probe = session.probeFreshness();
    // The whoami and the refresh that follows its 401. Moving the clock before the refresh is out
    // could trip the limit on whoami instead.
    ASSERT_TRUE(server.waitForRequests(2));
    clock.advance(MagicLinkSession::kProbeRefreshTimeout);
    testing::wait(std::move(probe));
    EXPECT_TRUE(session.isSignedIn());

    // The late pair is dropped, and the next 401 starts a refresh of its own.
    server.release();
    server.on("POST", "/api/auth/refresh", ScriptedReply::json(200, R"({"access_token":"new","refresh_token":"r3"})"));
    FakeCall call{QStringLiteral("new"), {}};
    // Joining the abandoned refresh would leave the request count at 1, and its token "late" would
    // be refused by this call.
    EXPECT_EQ(testing::wait(withAutoRefresh<QString>(session, client, call.fn())), "ok with new");
    EXPECT_EQ(requestsTo("/api/auth/refresh"), 2);
    EXPECT_EQ(storedAccessToken(), "new");
}

// `accessToken` is the token stored after the check; nullptr means that the entry is gone.
struct ProbeCase {
    int whoamiStatus;
    int refreshStatus;
    bool signedIn;
    const char* accessToken;
    int notifications;
};

TEST_F(MagicLinkSessionTest, StartUpCheckRefreshesOnceOn401)
{
    // In the first two rows a refresh would succeed if it were asked for, so "old" shows that a
    // whoami of 200 or 500 starts none. After a 401 the refresh status decides: 200 stores the new
    // pair, 500 keeps the old one, 401 and 403 sign out.
    const ProbeCase cases[] = {
        {200, 200, true, "old", 0}, {500, 200, true, "old", 0},    {401, 200, true, "new", 1},
        {401, 500, true, "old", 0}, {401, 401, false, nullptr, 1}, {401, 403, false, nullptr, 1},
    };
    server.on("POST", "/api/auth/logout", ScriptedReply::json(200, "{}"));
    for (const auto& c : cases) {
        server.on("GET", "/api/auth/whoami", ScriptedReply::json(c.whoamiStatus, "{}"));
        // The body holds a valid pair whatever the status, so code that ignored the status would
        // store "new" and fail the row.
        server.on("POST", "/api/auth/refresh",
                  ScriptedReply::json(c.refreshStatus, R"({"access_token":"new","refresh_token":"r2"})"));
        signInAs(bundleOf("u1", "old", "r1"));
        testing::wait(session.probeFreshness());
        EXPECT_EQ(session.isSignedIn(), c.signedIn) << c.whoamiStatus << "/" << c.refreshStatus;
        EXPECT_EQ(storedAccessToken(), c.accessToken ? std::optional<QString>(c.accessToken) : std::nullopt)
            << c.whoamiStatus << "/" << c.refreshStatus;
        EXPECT_EQ(notifications, c.notifications) << c.whoamiStatus << "/" << c.refreshStatus;
    }
}

struct RestoreCase {
    const char* stored;
    bool restored;
    bool breadcrumb;
};

TEST_F(MagicLinkSessionTest, RestoreReadsTheEntryAndKeepsAnUnreadableOne)
{
    // "{}" and "[]" are JSON but no bundle, and the last entry is not JSON at all. Both kinds must
    // end in no bundle and one warning, not in an exception.
    const RestoreCase cases[] = {
        {R"({"access_token":"A","refresh_token":"R","user":{"id":"u","email":"e"}})", true, false},
        {"", false, false},
        {"{}", false, true},
        {"[]", false, true},
        {"secret-token-text", false, true},
    };
    for (const auto& c : cases) {
        breadcrumbs.clear();
        // Written straight to the keychain, as a sign-in would store a proper bundle. restore() is
        // static and gets only the store and a sink, so the fixture's own session plays no part.
        testing::wait(keychain.write(kKey, QString::fromLatin1(c.stored)));
        const auto restored = testing::wait(
            MagicLinkSession::restore(keychain, [sink = crumbs](Breadcrumb b) { sink->push_back(std::move(b)); }));
        EXPECT_EQ(restored.has_value(), c.restored) << c.stored;
        EXPECT_EQ(keychain.entries().value(kKey), QString::fromLatin1(c.stored)) << "the entry stays";
        // Ends the test on a mismatch, because front() below needs an element.
        ASSERT_EQ(breadcrumbs.size(), c.breadcrumb ? 1u : 0u) << c.stored;
        if (c.breadcrumb) {
            const Breadcrumb& b = breadcrumbs.front();
            EXPECT_EQ(b.category, "auth.magic_link");
            EXPECT_EQ(b.level, "warning");
            EXPECT_EQ(b.message, "MagicLinkSession.restore failed");
            ASSERT_EQ(b.data.size(), 1u);
            EXPECT_EQ(b.data.front().first, QStringLiteral("error"));
            const QString error = b.data.front().second.toString();
            EXPECT_FALSE(error.isEmpty());
            // The stored text can be a token, so the report must not quote what could not be read;
            // the last row contains "secret" for this check.
            EXPECT_FALSE(error.contains(QStringLiteral("secret"))) << error.toStdString();
        }
    }
}

TEST_F(MagicLinkSessionTest, AFailedDeletionIsRetriedAtTheNextSignOut)
{
    signInAs(bundleOf("u1", "old", "r1"));
    // From here on the store fails. The sign-out must still end without throwing, and emit its one
    // notification.
    keychain.failWith(QStringLiteral("locked"));
    testing::wait(session.signOut());
    EXPECT_EQ(notifications, 1);
    ASSERT_FALSE(breadcrumbs.empty());
    EXPECT_EQ(breadcrumbs.front().message, "MagicLinkSession._clear failed");
    EXPECT_EQ(breadcrumbs.front().level, "error");

    keychain.failWith(QString());
    // The session is signed out already, but its entry is still in the keychain, where restore()
    // would find it. So the deletion has to be tried even now, and just the notification is left
    // out.
    testing::wait(session.signOut());
    EXPECT_FALSE(keychain.entries().contains(kKey));
    EXPECT_EQ(notifications, 1) << "signed out already: nobody is told again";
}

}  // namespace
}  // namespace korvel
