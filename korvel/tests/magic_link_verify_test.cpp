/*
 * Tests the sign-in link without any QML: first that a token passes unchanged through location and
 * router, then how the view model moves between its stages. Opening a view model starts the
 * exchange by itself, so replies have to be scripted and any prior sign-in done before open() is
 * called. The tests then let settle() run the event loop until the stage changes, and read the
 * result from the stage, the session, the recorded locations and the requests the loopback server
 * received.
 */
#include "features/auth/application/magic_link_session.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "router/router.h"

#include "auth_backend.h"

#include "kit/app/memory_secure_store.h"
#include "kit/wait.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::ScriptedReply;

constexpr auto Pending = MagicLinkVerifyViewModel::Stage::Pending;
constexpr auto Success = MagicLinkVerifyViewModel::Stage::Success;
constexpr auto Failure = MagicLinkVerifyViewModel::Stage::Failure;

TEST(MagicLinkVerifyLocationTest, TheTokenSurvivesTheRouterWhole)
{
    // Each token but the first holds characters that mean something in a location or lie outside
    // ASCII. Unescaped, "a&token=b" would split into two parameters, "a#b" would lose its end to
    // the fragment, and "50%off%2F" could come back with a slash.
    const QString tokens[] = {
        QStringLiteral("plain"),     QStringLiteral("a&token=b"),   QStringLiteral("a#b"),
        QStringLiteral("50%off%2F"), QStringLiteral("a+b c/d?e=f"), QStringLiteral("\u00e9t\u00e9"),
    };
    const RedirectInputs signedOut{};
    for (const QString& token : tokens) {
        // A new router for each token keeps a page left from the previous round from satisfying
        // the checks. The inputs are signed out, so the page must be reachable without a session.
        Router router([&signedOut] { return signedOut; });
        router.go(magicLinkVerifyLocation(token));
        ASSERT_FALSE(router.rootStack().isEmpty()) << token.toStdString();
        const RoutePage& page = router.rootStack().last();
        EXPECT_EQ(page.screen, "MagicLinkVerify") << token.toStdString();
        EXPECT_EQ(page.arguments.value(QStringLiteral("token")).toString(), token);
    }
}

class MagicLinkVerifyTest : public ::testing::Test, protected testing::SignInBackend {
protected:
    std::unique_ptr<MagicLinkVerifyViewModel> open(const QString& token)
    {
        return std::make_unique<MagicLinkVerifyViewModel>(
            token, session, client, [this](const QString& location) { visited.append(location); });
    }

    // Runs the event loop until the stage first changes. Running into the timeout records no
    // failure here; the caller's own check of the stage then reports it.
    static void settle(MagicLinkVerifyViewModel& screen)
    {
        // A view model that is already decided has emitted its signal or never will, so waiting
        // for it would use up the full five seconds.
        if (screen.stage() != Pending)
            return;
        QEventLoop loop;
        QObject::connect(&screen, &MagicLinkVerifyViewModel::stageChanged, &loop, &QEventLoop::quit);
        // The loop is the timer's context object, so a timer still pending when the loop is
        // destroyed never fires.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    testing::MemorySecureStore keychain;
    MagicLinkSession session{keychain, &client, {}, clock};
    QStringList visited;
};

TEST_F(MagicLinkVerifyTest, AMissingTokenFailsAtOnceWithoutACall)
{
    const auto screen = open(QString());
    EXPECT_EQ(screen->stage(), Failure);
    screen->backToSignIn();
    EXPECT_EQ(visited, QStringList{"/onboard/welcome"});
    // The stage alone would not show whether a request went out, so the server's own record is
    // checked.
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MagicLinkVerifyTest, AlreadySignedInSucceedsWithoutACall)
{
    testing::wait(session.signIn(MobileAuthBundle(MobileTokenPair("a", "r"), "u1", "e", std::nullopt)));
    const auto screen = open(QStringLiteral("t"));
    EXPECT_EQ(screen->stage(), Success);
    screen->successShown();
    // The second report must change nothing: the list below still holds a single "/home".
    screen->successShown();
    EXPECT_EQ(visited, QStringList{"/home"});
    EXPECT_TRUE(server.received().empty());
}

TEST_F(MagicLinkVerifyTest, AnExchangedTokenSignsInBeforeTheSuccessStage)
{
    server.on("POST", "/api/auth/verify-link",
              ScriptedReply::json(
                  200, R"({"data":{"access_token":"A","refresh_token":"R","user":{"id":"u1","email":"e"}}})"));
    const auto screen = open(QStringLiteral("a&b"));
    bool signedInAtSuccess = false;
    // Reads the session at the very moment the stage changes. A page that goes home on success
    // would arrive there signed out if the stage changed before the session was stored. Connecting
    // after open() is early enough because the reply needs the event loop, which settle() starts.
    QObject::connect(screen.get(), &MagicLinkVerifyViewModel::stageChanged,
                     [&] { signedInAtSuccess = screen->stage() == Success && session.isSignedIn(); });
    EXPECT_EQ(screen->stage(), Pending);
    settle(*screen);
    EXPECT_EQ(screen->stage(), Success);
    EXPECT_TRUE(signedInAtSuccess);
    EXPECT_EQ(server.received().at(0).body, R"({"token":"a&b"})");
    EXPECT_TRUE(keychain.entries().contains(QString::fromLatin1(MagicLinkSession::kStorageKey)));
}

TEST_F(MagicLinkVerifyTest, ARefusedTokenShowsTheFailure)
{
    // A refused token and a server error end in the same stage. The reply is scripted anew in each
    // round, while the session is shared and must stay signed out through all four.
    for (const int status : {400, 401, 410, 500}) {
        server.on("POST", "/api/auth/verify-link", ScriptedReply::json(status, R"({"error":"expired"})"));
        const auto screen = open(QStringLiteral("t"));
        settle(*screen);
        EXPECT_EQ(screen->stage(), Failure) << status;
        EXPECT_FALSE(session.isSignedIn());
    }
}

}  // namespace
}  // namespace korvel
