#include "features/auth/application/auth_providers.h"
#include "features/auth/data/google_sign_in.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "features/onboarding/presentation/korvel_onboard_welcome_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "network_http_client.h"
#include "platform/desktop_services.h"
#include "router/router.h"

#include "accessible_reading.h"
#include "listening_sockets.h"
#include "screen_reader.h"
#include "signed_in_app.h"

#include "kit/app/journey_kit.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"
#include "kit/wait.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(WelcomeScreenTest, TakesTheTokenOnlyFromASignInLinkOfTheSite)
{
    // The host must match as a whole and without regard to case, so a longer host that merely
    // begins with the site's name is refused. The path may have a prefix, as in /app/login/verify,
    // and other parameters may come first. The token is percent-decoded once: a%2Bb%26c gives
    // a+b&c. An empty token counts as no token.
    const struct {
        const char* text;
        std::optional<QString> token;
    } cases[] = {
        {"https://korvel.example/login/verify?token=abc123", QStringLiteral("abc123")},
        {"https://KORVEL.example/app/login/verify?x=1&token=a%2Bb%26c", QStringLiteral("a+b&c")},
        {"https://korvel.example/login/verify?token=", std::nullopt},
        {"https://korvel.example/login/verify", std::nullopt},
        {"https://korvel.example/signin?token=abc", std::nullopt},
        {"korvel://login/verify?token=abc", std::nullopt},
        {"https://elsewhere.example/login/verify?token=abc", std::nullopt},
        {"https://korvel.example.evil.test/login/verify?token=abc", std::nullopt},
        {"not a link at all", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractMagicToken(QString::fromLatin1(c.text), QStringLiteral("korvel.example")), c.token) << c.text;
}

TEST(WelcomeScreenTest, NamesEachFailureOfASignInAction)
{
    const auto& texts = l10n::tr().auth.errors;
    const MagicLinkException answered(QStringLiteral("HTTP 422 from https://x/api/auth/request-link: bad"), 422);
    const MagicLinkException unreachable(QStringLiteral("timeout contacting https://x"), std::nullopt);
    // A MagicLinkException is told by its status and not by the action: 422 shows the server's
    // words, and no status means nobody answered, even though that row's action is Google. The
    // action picks the wording for the remaining errors, where the exception's own text is put in.
    const struct {
        const char* name;
        std::exception_ptr error;
        SignInAction action;
        QString text;
    } cases[] = {
        {"an answer with a status", std::make_exception_ptr(answered), SignInAction::MagicLink,
         texts.serverSaid(answered.message())},
        {"no answer", std::make_exception_ptr(unreachable), SignInAction::Google, texts.panelUnreachable()},
        {"anything else, link", std::make_exception_ptr(std::runtime_error("boom")), SignInAction::MagicLink,
         texts.magicLinkSendFailed(QStringLiteral("boom"))},
        {"anything else, Google", std::make_exception_ptr(GoogleSignInException(QStringLiteral("no id token"))),
         SignInAction::Google, QStringLiteral("Google sign-in failed: no id token")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signInErrorText(c.error, c.action), c.text) << c.name;
}

// An ID token whose payload carries `nonce` (unsigned; the back end checks signatures).
std::string idTokenWith(const QByteArray& nonce)
{
    // The nonce goes into the JSON unescaped, so it must hold no quote or backslash.
    const QByteArray payload = QByteArray(R"({"sub":"1","nonce":")") + nonce + "\"}";
    // Three parts joined by dots, with the payload in URL-safe base64 and without padding, as a
    // JWT has it. The header and the signature are fixed text, because the client under test looks
    // at the payload.
    return "eyJhbGciOiJub25lIn0."
        + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString() + ".sig";
}

// The user's browser at the stand-in provider: it reads the authorization request and comes back
// to the loopback redirect the way the provider would (or does not come back at all).
class StandInBrowser final : public UrlLauncher {
public:
    enum class Answer { Code, Cancel, Never };

    QCoro::Task<> launch(const QUrl& url) override
    {
        // Recorded before the answer is looked at, so a test can wait for the browser to open even
        // when it is told not to come back.
        opened = url;
        const QUrlQuery request(url);
        if (answer == Answer::Never)
            co_return;
        QUrl back(request.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QUrlQuery query;
        const QString state = request.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        // The state goes back unchanged in both answers, a code or a cancel: the sign-in treats a
        // redirect with a foreign or absent state as a stray request and keeps waiting.
        query.addQueryItem(QStringLiteral("state"), state);
        if (answer == Answer::Cancel)
            query.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        else
            query.addQueryItem(QStringLiteral("code"), code);
        back.setQuery(query);
        // The visit is awaited, so launch ends when the loopback listener has answered the browser
        // and not merely when the request has left.
        auto visiting = m_http.request("GET", back, {});
        co_await std::move(visiting);
    }

    // Belongs to the last URL opened and is empty before the first one, so read it once the
    // browser is known to have opened.
    [[nodiscard]] QString nonce() const
    {
        return QUrlQuery(opened).queryItemValue(QStringLiteral("nonce"), QUrl::FullyDecoded);
    }

    // Read at each launch. A test can therefore park the first launch with Never, switch to Code
    // and launch the same URL again to finish that sign-in.
    Answer answer = Answer::Code;
    // The authorization code the provider hands out.
    QString code = QStringLiteral("code-1");
    QUrl opened;

private:
    NetworkHttpClient m_http;
};

// How a sign-in ended, told by the two fields together. A cancel leaves idToken unset and failure
// empty; a provider reply without an ID token gives a set but empty idToken; an error leaves
// idToken unset and puts the exception's text in failure.
struct SignInResult {
    // Set last, after either outcome, so the other two fields are final once it is true.
    bool done = false;
    std::optional<QString> idToken;
    QString failure;
};

class GoogleSignInTest : public ::testing::Test {
protected:
    // Each call builds a new sign-in on the shared browser and clock, with both endpoints at the
    // loopback provider and no client secret. An empty client id makes one that is not configured.
    std::unique_ptr<DesktopGoogleSignIn> signIn(QString clientId = QStringLiteral("desktop-client"))
    {
        return std::make_unique<DesktopGoogleSignIn>(
            DesktopGoogleSignIn::Settings{clientId, QString(), provider.url(QStringLiteral("/authorize")),
                                          provider.url(QStringLiteral("/token"))},
            std::make_shared<NetworkHttpClient>(), browser, clock);
    }

    // Starts a sign-in; the result fills in when it ends.
    std::shared_ptr<SignInResult> start(DesktopGoogleSignIn& google)
    {
        // Shared with the coroutine, because a failed ASSERT can leave the test function while the
        // sign-in is still running and about to write its result.
        auto result = std::make_shared<SignInResult>();
        // The sign-in and the result are passed as parameters and not captured: parameters are
        // kept in the coroutine's frame, while captures would go with the temporary lambda at the
        // end of this statement. The sign-in itself is passed by reference, so the caller must
        // keep it alive until done is set.
        QCoro::connect(
            [](DesktopGoogleSignIn& g, std::shared_ptr<SignInResult> out) -> QCoro::Task<> {
                try {
                    auto signingIn = g.signIn();
                    out->idToken = co_await std::move(signingIn);
                } catch (const GoogleSignInException& e) {
                    // Just the sign-in's own exception is taken as a result. Any other type passes
                    // by the line that sets done, and the test then fails in its wait.
                    out->failure = QString::fromUtf8(e.what());
                }
                out->done = true;
            }(google, result),
            &context, [] {});
        return result;
    }

    // Starts a sign-in whose browser stays at the consent page; null when the browser did not open.
    std::shared_ptr<SignInResult> startWaiting(DesktopGoogleSignIn& google)
    {
        // Expects browser->opened to be empty beforehand; a URL left from an earlier sign-in would
        // end the wait at once. Callers assert on the returned pointer, since null means the wait
        // ran out.
        browser->answer = StandInBrowser::Answer::Never;
        auto result = start(google);
        return testing::waitUntil([&] { return !browser->opened.isEmpty(); }) ? result : nullptr;
    }

    // Scripts the token endpoint with an ID token for the waiting request's nonce and brings the
    // browser back from the consent page with a code; returns that token.
    std::string comeBackWithCode()
    {
        // The order matters here. The nonce exists once the browser has opened, and the token
        // reply must be scripted before the browser goes back, because the redirect sets off the
        // token request straight away.
        std::string token = idTokenWith(browser->nonce().toLatin1());
        provider.on("POST", "/token", testing::ScriptedReply::json(200, R"({"id_token":")" + token + R"("})"));
        browser->answer = StandInBrowser::Answer::Code;
        // Launches the recorded URL a second time, so the redirect address and the state are those
        // of the sign-in that is waiting.
        testing::wait(browser->launch(browser->opened));
        return token;
    }

    testing::LoopbackServer provider;
    std::shared_ptr<StandInBrowser> browser = std::make_shared<StandInBrowser>();
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    // The context object that the coroutines' QCoro::connect calls are tied to.
    QObject context;
};

TEST_F(GoogleSignInTest, ReturnsTheIdTokenForTheCodeAndItsVerifier)
{
    auto google = signIn();
    // The browser stays at the consent page until the token endpoint is scripted with the
    // request's nonce, then comes back as the provider would.
    browser->answer = StandInBrowser::Answer::Never;
    const auto result = start(*google);
    ASSERT_TRUE(testing::waitUntil([&] { return !browser->opened.isEmpty(); }));
    const std::string token = comeBackWithCode();
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->idToken, QString::fromStdString(token));
    EXPECT_EQ(result->failure, QString());

    const QUrlQuery request(browser->opened);
    EXPECT_EQ(request.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    EXPECT_EQ(request.queryItemValue(QStringLiteral("client_id")), QStringLiteral("desktop-client"));
    EXPECT_EQ(QUrl(request.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)).host(),
              QStringLiteral("127.0.0.1"));
    const auto exchange = provider.received().back();
    const QUrlQuery form(QString::fromStdString(exchange.body));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.queryItemValue(QStringLiteral("code")), QStringLiteral("code-1"));
    // The PKCE check a provider would make: the SHA-256 of the verifier sent with the token
    // request, in unpadded URL-safe base64, must equal the challenge sent earlier with the
    // authorization request.
    const QByteArray verifier = form.queryItemValue(QStringLiteral("code_verifier")).toLatin1();
    EXPECT_EQ(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals),
              request.queryItemValue(QStringLiteral("code_challenge")).toLatin1());
}

// The redirect address a sign-in gave the provider.
QUrl redirectOf(const QUrl& authorization)
{
    return QUrl(QUrlQuery(authorization).queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
}

// A form body as an application/x-www-form-urlencoded reader takes it: "+" is a space.
std::map<QString, QString> formValues(const std::string& body)
{
    std::map<QString, QString> values;
    for (QByteArray pair : QByteArray::fromStdString(body).split('&')) {
        // Must come before the percent-decoding. In "s%2Bc+y" the bare plus becomes a space and
        // %2B then decodes to a plus, giving "s+c y"; the other way round both would end as
        // spaces.
        pair.replace('+', ' ');
        const qsizetype equals = pair.indexOf('=');
        // A key that occurs twice keeps its last value.
        values[QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(equals)))] =
            QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return values;
}

TEST_F(GoogleSignInTest, TheTokenRequestCarriesEveryValueAsItIs)
{
    // Made of characters that a form body changes when they are not escaped: a plus would be read
    // as a space, an ampersand would start a new field, and %41 would turn into the letter A.
    const QString secret = QStringLiteral("s+c/r=t&x%41 y");
    // Built by hand because signIn() leaves the client secret empty.
    DesktopGoogleSignIn google({QStringLiteral("desktop+client"), secret, provider.url(QStringLiteral("/authorize")),
                                provider.url(QStringLiteral("/token"))},
                               std::make_shared<NetworkHttpClient>(), browser, clock);
    const QString code = QStringLiteral("4/0A+b c=d&e;f");
    // The code has two encodings to survive: the browser's redirect query, where the sign-in reads
    // it, and the form body, where it is sent on.
    browser->code = code;
    browser->answer = StandInBrowser::Answer::Never;
    const auto result = start(google);
    ASSERT_TRUE(testing::waitUntil([&] { return !browser->opened.isEmpty(); }));
    comeBackWithCode();
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->failure, QString());

    const auto exchange = provider.received().back();
    EXPECT_EQ(exchange.header("Content-Type"), "application/x-www-form-urlencoded");
    const auto form = formValues(exchange.body);
    EXPECT_EQ(form.at(QStringLiteral("code")), code) << exchange.body;
    EXPECT_EQ(form.at(QStringLiteral("client_id")), QStringLiteral("desktop+client"));
    EXPECT_EQ(form.at(QStringLiteral("client_secret")), secret);
    EXPECT_EQ(form.at(QStringLiteral("redirect_uri")), redirectOf(browser->opened).toString());
    EXPECT_EQ(form.at(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
}

TEST_F(GoogleSignInTest, EndsAsTheBrowserAndTheProviderAnswer)
{
    const struct {
        const char* name;
        StandInBrowser::Answer answer;
        // Empty stands for a refusal: the endpoint then answers 400 with invalid_grant. Any other
        // text is the body of a 200 answer.
        std::string tokenBody;
        std::optional<QString> idToken;
        QString failure;
    } cases[] = {
        {"cancelled in the browser", StandInBrowser::Answer::Cancel, "{}", std::nullopt, {}},
        {"no ID token", StandInBrowser::Answer::Code, R"({"access_token":"a"})", QString(), {}},
        {"a token for another sign-in", StandInBrowser::Answer::Code,
         R"({"id_token":")" + idTokenWith("other") + R"("})", std::nullopt, QStringLiteral("nonce mismatch")},
        {"the code refused", StandInBrowser::Answer::Code, "", std::nullopt,
         QStringLiteral("token request answered HTTP 400 (invalid_grant)")},
        {"never came back", StandInBrowser::Answer::Never, "{}", std::nullopt,
         QStringLiteral("the browser did not come back in time")},
    };
    for (const auto& c : cases) {
        auto google = signIn();
        browser->answer = c.answer;
        // The browser is shared by the cases, and the wait for it to open would be met at once by
        // the previous case's URL.
        browser->opened = QUrl();
        // Scripted before the start, since with Code the browser comes back during the launch.
        // That works here because no row needs a token with the right nonce.
        provider.on("POST", "/token",
                    c.tokenBody.empty() ? testing::ScriptedReply::json(400, R"({"error":"invalid_grant"})")
                                        : testing::ScriptedReply::json(200, c.tokenBody));
        const auto result = start(*google);
        if (c.answer == StandInBrowser::Answer::Never) {
            ASSERT_TRUE(testing::waitUntil([&] { return !browser->opened.isEmpty(); }));
            // The clock has stood still since the start, so this step and the one second below add
            // up to exactly the limit. The events are processed in between so that an ending that
            // came too early has the chance to show.
            clock->advance(DesktopGoogleSignIn::kTimeLimit - std::chrono::seconds(1));
            QCoreApplication::processEvents();
            EXPECT_FALSE(result->done) << c.name << ": still waiting just before the limit";
            clock->advance(std::chrono::seconds(1));
        }
        ASSERT_TRUE(testing::waitUntil([&] { return result->done; })) << c.name;
        EXPECT_EQ(result->idToken, c.idToken) << c.name;
        EXPECT_EQ(result->failure, c.failure) << c.name;
    }
}

TEST_F(GoogleSignInTest, WithoutAClientIdItIsNotConfigured)
{
    auto google = signIn(QString());
    const auto result = start(*google);
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->failure, QStringLiteral("not configured in this build"));
    EXPECT_TRUE(browser->opened.isEmpty()) << "no browser opens";
}

TEST_F(GoogleSignInTest, ItsListenerTakesOnlyLoopbackConnections)
{
    auto google = signIn();
    const auto result = startWaiting(*google);
    ASSERT_TRUE(result);
    const QUrl redirect = redirectOf(browser->opened);
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    // The whole list is compared, so a second listener on this port under another address would
    // fail the test too.
    EXPECT_EQ(testing::listeningAddresses(quint16(redirect.port())), QStringList{QStringLiteral("0100007F")});
    // Nobody comes back in this test, so the time limit is what ends the sign-in and has to close
    // its listener.
    clock->advance(DesktopGoogleSignIn::kTimeLimit);
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_TRUE(testing::listeningAddresses(quint16(redirect.port())).isEmpty()) << "the port is free again";
}

TEST_F(GoogleSignInTest, StrayRequestsToTheRedirectDoNotEndTheSignIn)
{
    auto google = signIn();
    const auto result = startWaiting(*google);
    ASSERT_TRUE(result);
    const QUrl redirect = redirectOf(browser->opened);
    NetworkHttpClient http;
    // Three ways to miss: another path, a code with a foreign state, and an error that names no
    // state. The last one matters because a real cancel carries the same error, but together with
    // the state.
    for (const QString& stray : {QStringLiteral("/favicon.ico"), QStringLiteral("/?state=other&code=x"),
                                 QStringLiteral("/?error=access_denied")}) {
        QUrl url = redirect;
        // Path and query are set apart, because setPath would take a question mark as part of the
        // path and escape it.
        url.setPath(stray.section(u'?', 0, 0));
        url.setQuery(stray.section(u'?', 1));
        EXPECT_EQ(testing::wait(http.request("GET", url, {})).status, 404) << stray.toStdString();
    }
    // The strays must neither end the sign-in nor use up its listener: with one second left it
    // still waits, and the true redirect below is still accepted.
    clock->advance(DesktopGoogleSignIn::kTimeLimit - std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->done) << result->failure.toStdString();

    const std::string token = comeBackWithCode();
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->idToken, QString::fromStdString(token));
}

TEST_F(GoogleSignInTest, EndsQuietlyWhenCancelledWhileWaiting)
{
    const struct {
        const char* name;
        bool browserCameBack;
    } cases[] = {
        // First: once released, the stand-in provider holds no answer any more.
        {"waiting for the token endpoint", true},
        {"waiting for the browser", false},
    };
    for (const auto& c : cases) {
        auto google = signIn();
        auto cancel = std::make_shared<GoogleSignInCancel>();
        browser->answer = StandInBrowser::Answer::Never;
        browser->opened = QUrl();
        testing::ScriptedReply held = testing::ScriptedReply::json(200, R"({"id_token":"x.y.z"})");
        // The server takes the request in but keeps its answer back until release(), which holds
        // the sign-in inside the token request for as long as the test needs.
        held.holdHead = true;
        provider.on("POST", "/token", held);
        auto result = std::make_shared<SignInResult>();
        // Written out here because start() has no way to hand over the cancel object. The
        // coroutine and the test share that object, so cancel() below reaches the running sign-in.
        QCoro::connect(
            [](DesktopGoogleSignIn& g, std::shared_ptr<GoogleSignInCancel> stop,
               std::shared_ptr<SignInResult> out) -> QCoro::Task<> {
                try {
                    auto signingIn = g.signIn(stop);
                    out->idToken = co_await std::move(signingIn);
                } catch (const GoogleSignInException& e) {
                    out->failure = QString::fromUtf8(e.what());
                }
                out->done = true;
            }(*google, cancel, result),
            &context, [] {});
        ASSERT_TRUE(testing::waitUntil([&] { return !browser->opened.isEmpty(); })) << c.name;
        // Noted while the listener is up, so that its port can be looked up after the sign-in is
        // over.
        const QUrl redirect = redirectOf(browser->opened);
        if (c.browserCameBack) {
            // The provider's list grows from case to case, so the wait is for one more than it
            // holds now. Without it the cancel could come before the token request is under way
            // and test the wrong moment.
            const std::size_t before = provider.received().size();
            browser->answer = StandInBrowser::Answer::Code;
            testing::wait(browser->launch(browser->opened));
            ASSERT_TRUE(provider.waitForRequests(before + 1)) << c.name;
        }
        cancel->cancel();
        // The held token request now also meets its time limit. The ending must stay quiet all the
        // same: no ID token, and no text about a time-out.
        if (c.browserCameBack)
            clock->advance(DesktopGoogleSignIn::kTokenRequestLimit);
        ASSERT_TRUE(testing::waitUntil([&] { return result->done; })) << c.name;
        EXPECT_EQ(result->idToken, std::nullopt) << c.name;
        EXPECT_EQ(result->failure, QString()) << c.name;
        EXPECT_TRUE(testing::listeningAddresses(quint16(redirect.port())).isEmpty()) << c.name;
        provider.release();
    }
}

TEST_F(GoogleSignInTest, TheTokenRequestHasATimeLimit)
{
    auto google = signIn();
    testing::ScriptedReply held = testing::ScriptedReply::json(200, R"({"id_token":"x.y.z"})");
    held.holdHead = true;
    provider.on("POST", "/token", held);
    // The browser's default answer is Code, so it comes back by itself and the flow runs on to the
    // held token request. The token in that reply has no matching nonce, which doesn't matter as
    // the reply is not let go before the sign-in has ended.
    const auto result = start(*google);
    // The clock moves once the request is at the server, so the limit being measured is the token
    // request's and not the one for the browser's return.
    ASSERT_TRUE(provider.waitForRequests(1));
    clock->advance(DesktopGoogleSignIn::kTokenRequestLimit - std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->done);
    clock->advance(std::chrono::seconds(1));
    ASSERT_TRUE(testing::waitUntil([&] { return result->done; }));
    EXPECT_EQ(result->failure, QStringLiteral("the token request timed out"));
    provider.release();
}

// The welcome screen, signed out, against a loopback sign-in back end, at a pinned time.
class WelcomePageTest : public ::testing::Test {
protected:
    // `google`: the Google sign-in's settings (by default not configured).
    explicit WelcomePageTest(DesktopGoogleSignIn::Settings google = {}) : google(std::move(google))
    {
        // The clipboard belongs to the whole process, so a link left by another test would be
        // picked up by the paste button. It is cleared again on the way out for the same reason.
        QGuiApplication::clipboard()->clear();
    }
    ~WelcomePageTest() override { QGuiApplication::clipboard()->clear(); }

    // Null when the page on show has a different view model, which makes it a check that the
    // router really is at the welcome screen.
    KorvelOnboardWelcomeViewModel* viewModel() { return qobject_cast<KorvelOnboardWelcomeViewModel*>(kit.viewModel()); }

    // A sign-in link on the site's own host.
    [[nodiscard]] QString siteLink(const QString& pathAndQuery) const
    {
        // Scheme, host and port are kept from the back end's address, because a link from any
        // other host is refused. The path and query are appended as text, so they must already be
        // percent-encoded.
        QUrl link = app.backend.client.baseUrl();
        return link.toString(QUrl::RemovePath | QUrl::RemoveQuery) + pathAndQuery;
    }

    DesktopGoogleSignIn::Settings google;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    std::shared_ptr<StandInBrowser> browser = std::make_shared<StandInBrowser>();
    testing::SignedInApp app;
    // The overrides read google, clock, browser and app, so those members have to stay declared
    // above this one. The page kit comes after it and is therefore torn down before the container
    // it uses.
    ProviderContainer container{app.overrides({
        clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
        googleSignInProvider.overrideWithValue(
            std::make_shared<DesktopGoogleSignIn>(google, std::make_shared<NetworkHttpClient>(), browser, clock)),
    })};
    testing::PageKit kit{container};
};

TEST_F(WelcomePageTest, TheCarouselAdvancesOnceAndAgainAfterTheHeroDotIsPicked)
{
    kit.show("/onboard/welcome");
    ASSERT_TRUE(viewModel());
    EXPECT_EQ(viewModel()->page(), 0);
    kit.settle();
    kit.gallery("onboarding", "welcome", "hero");
    // One millisecond short of the delay nothing may move; the next millisecond completes it and
    // turns the slide.
    clock->advance(KorvelOnboardWelcomeViewModel::kAdvanceDelay - std::chrono::milliseconds(1));
    EXPECT_EQ(viewModel()->page(), 0);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(viewModel()->page(), 1);
    kit.settle(60);
    const QStringList shown = kit.visibleTexts();
    const auto& pillars = l10n::tr().onboarding.welcome.pillars;
    for (const QString& text : {pillars.technical.p1.title(), pillars.bold.p2.body(), pillars.n3()})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    kit.gallery("onboarding", "welcome", "trust");
    // A full minute must not turn the page back or onward: the advance is made from the hero slide
    // and does not go round.
    clock->advance(std::chrono::minutes(1));
    EXPECT_EQ(viewModel()->page(), 1) << "no advance from the trust slide";
    // Picking the hero dot starts the delay afresh, so the slide turns again after one full delay
    // counted from this click.
    kit.click(kit.find("welcome.dot.0"));
    EXPECT_EQ(viewModel()->page(), 0);
    clock->advance(KorvelOnboardWelcomeViewModel::kAdvanceDelay);
    EXPECT_EQ(viewModel()->page(), 1);
}

TEST_F(WelcomePageTest, TheLinkSentCardShowsUnlessTheBackEndSaysNoLinkWentOut)
{
    const auto& texts = l10n::tr().auth;
    // Exactly one of sentTo and error is filled in each row. A success status is taken as sent
    // even with an empty object or no body at all; the card stays away when the answer says
    // "sent":false or the status is an error, and then the form shows why.
    const struct {
        const char* name;
        testing::ScriptedReply reply;
        QString sentTo;
        QString error;
    } cases[] = {
        {"sent", testing::ScriptedReply::json(200, R"({"sent":true})"), QStringLiteral("a@b.example"), {}},
        {"an empty object", testing::ScriptedReply::json(200, "{}"), QStringLiteral("a@b.example"), {}},
        {"accepted", testing::ScriptedReply::json(202, ""), QStringLiteral("a@b.example"), {}},
        {"no content", testing::ScriptedReply{204, {}, "", false}, QStringLiteral("a@b.example"), {}},
        {"not sent", testing::ScriptedReply::json(200, R"({"sent":false})"), {}, texts.errors.magicLinkNotSent()},
        {"refused",
         testing::ScriptedReply::json(429, "slow down"),
         {},
         texts.errors.serverSaid(QStringLiteral("HTTP 429 from ")
                                 + app.backend.client.baseUrl().toString(QUrl::StripTrailingSlash)
                                 + QStringLiteral("/api/auth/request-link") + QStringLiteral(": slow down"))},
    };
    kit.show("/onboard/welcome");
    for (const auto& c : cases) {
        app.backend.server.on("POST", "/api/auth/request-link", c.reply);
        // The case before may have left the link-sent card up. This brings the form back, with the
        // send button that is clicked next.
        viewModel()->useDifferentEmail();
        viewModel()->setEmail(QStringLiteral("  a@b.example "));
        kit.click(kit.find("welcome.send"));
        // Relies on the click making the view model busy before it returns; otherwise this wait
        // would be over before the answer is in.
        ASSERT_TRUE(kit.waitFor([&] { return !viewModel()->busy(); })) << c.name;
        EXPECT_EQ(viewModel()->sentTo(), c.sentTo) << c.name;
        EXPECT_EQ(viewModel()->error(), c.error) << c.name;
        EXPECT_EQ(app.backend.server.received().back().body, R"({"email":"a@b.example"})") << "sent trimmed";
        kit.settle();
        kit.gallery("onboarding", "welcome",
                    c.sentTo.isEmpty() ? QStringLiteral("send-error") : QStringLiteral("link-sent"));
    }
}

TEST_F(WelcomePageTest, AnAddressNeedsAnAtSign)
{
    kit.show("/onboard/welcome");
    viewModel()->setEmail(QStringLiteral("nobody"));
    EXPECT_FALSE(viewModel()->canSend());
    // Called directly, past the button that canSend() disables: the method has to refuse by
    // itself, with a message and without a request.
    viewModel()->sendMagicLink();
    EXPECT_EQ(viewModel()->error(), l10n::tr().auth.enterValidEmail());
    EXPECT_EQ(app.backend.requestsTo("/api/auth/request-link"), 0);
    viewModel()->setEmail(QStringLiteral("x@"));
    EXPECT_TRUE(viewModel()->canSend()) << "the back end decides the rest";
}

TEST_F(WelcomePageTest, APastedLinkOpensItsVerificationAndSignsIn)
{
    // The answer waits until the verification page has been seen, or a quick one signs the session
    // in and moves the router on before the check.
    auto verified = testing::ScriptedReply::json(
        200, R"({"data":{"access_token":"A","refresh_token":"R","user":{"id":"u1","email":"a@b.example"}}})");
    verified.holdHead = true;
    app.backend.server.on("POST", "/api/auth/verify-link", verified);
    kit.show("/onboard/welcome");
    // A well-formed link, but of another host: it must be refused like a clipboard without any
    // link, and no page may open.
    QGuiApplication::clipboard()->setText(QStringLiteral("https://elsewhere.example/login/verify?token=t1"));
    kit.click(kit.find("welcome.paste"));
    EXPECT_EQ(viewModel()->error(),
              QStringLiteral("No login link found in clipboard. Copy the link from your email first."));
    kit.settle();
    kit.gallery("onboarding", "welcome", "no-link");

    // The spaces in front are dropped. The token keeps its escape in the router's location, a%26b,
    // and is decoded when it is sent, so the back end gets a&b.
    QGuiApplication::clipboard()->setText(QStringLiteral("  ") + siteLink(QStringLiteral("/login/verify?token=a%26b")));
    kit.click(kit.find("welcome.paste"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/login/verify?token=a%26b"));
    EXPECT_FALSE(app.session->isSignedIn());
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return app.session->isSignedIn(); }));
    EXPECT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/home"); }))
        << "home once signed in, not " << kit.router().location().toStdString();
    // Counted over all requests and not just looked up, so that a token sent twice, which a
    // one-time link might not survive, would show as 2.
    int verifications = 0;
    for (const auto& request : app.backend.server.received())
        verifications += request.path == "/api/auth/verify-link" && request.body == R"({"token":"a&b"})" ? 1 : 0;
    EXPECT_EQ(verifications, 1);
}

// Paste with no sign-in link on the clipboard fails where it was pressed, on the form or on the
// link-sent card, in sight and aloud; pressed again, it is said again.
TEST_F(WelcomePageTest, APasteWithoutALinkFailsInSightAndAloudOnEitherForm)
{
    const QString noLink = QStringLiteral("No login link found in clipboard. Copy the link from your email first.");
    const struct {
        const char* form;
        bool sent;
        const char* paste;
        const char* error;
    } forms[] = {
        {"the form", false, "welcome.paste", "welcome.error"},
        {"the link-sent card", true, "welcome.sentPaste", "welcome.sentError"},
    };
    app.backend.server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        kit.show("/onboard/welcome");
        // The second form exists after a link has been sent, so that round sends one first and
        // waits for its card. The two forms have their own paste button and error item.
        if (form.sent) {
            viewModel()->setEmail(QStringLiteral("a@b.example"));
            viewModel()->sendMagicLink();
            ASSERT_TRUE(kit.waitFor([&] { return kit.find("welcome.sentCard") != nullptr; }));
        }
        kit.settle();
        QGuiApplication::clipboard()->setText(QStringLiteral("no link here"));
        // The second press leaves the error text as it was. An announcement tied to a change of
        // text would stay silent then, so the count has to rise by one on both presses.
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            const int said = testing::timesSaid(kit.page());
            kit.click(kit.find(QString::fromLatin1(form.paste)));
            QQuickItem* error = kit.find(QString::fromLatin1(form.error));
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->isVisible());
            EXPECT_TRUE(kit.visibleTexts().contains(noLink));
            EXPECT_EQ(testing::timesSaid(kit.page()), said + 1);
            EXPECT_EQ(testing::lastSaid(kit.page()), noLink);
        }
        if (form.sent)
            kit.gallery("onboarding", "welcome", "sent-no-link", false);
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(WelcomePageTest, GoogleWithoutAClientIdSaysItIsNotConfigured)
{
    kit.show("/onboard/welcome");
    kit.click(kit.find("welcome.google"));
    ASSERT_TRUE(kit.waitFor([&] { return !viewModel()->error().isEmpty(); }));
    // The text has two sources: the sign-in's exception supplies "not configured in this build"
    // and the error text for the Google action puts its own words before it.
    EXPECT_EQ(viewModel()->error(), QStringLiteral("Google sign-in failed: not configured in this build"));
    EXPECT_FALSE(viewModel()->busy());
    EXPECT_TRUE(browser->opened.isEmpty());
    EXPECT_EQ(testing::lastSaid(kit.page()), viewModel()->error()) << "the failure is said to screen readers";
}

TEST_F(WelcomePageTest, TheKeyboardReachesEveryControl)
{
    kit.show("/onboard/welcome");
    kit.settle();
    ASSERT_TRUE(kit.focusedItem());
    EXPECT_EQ(kit.focusedItem()->objectName(), QStringLiteral("welcome.hero.headline"))
        << "it opens on its headline, which names it";
    // tabOrder moves the focus as it goes: after these two stops it rests on the dot, and the next
    // Tab leads into the form.
    EXPECT_EQ(kit.tabOrder(2), (QStringList{"welcome.back", "welcome.dot.0"}))
        << "from the headline on, as from every page's heading; the dots are one stop, the slide shown";
    kit.press(Qt::Key_Tab);
    QQuickItem* field = kit.find("welcome.email");
    // The focus sits on a text input inside the field and not on the field itself, hence the
    // question about ancestors.
    EXPECT_TRUE(field->isAncestorOf(field->window()->activeFocusItem())) << "the e-mail field's text input is next";
    // Going round to the back button shows that the list is complete: with no address typed, the
    // send button is passed over.
    EXPECT_EQ(kit.tabOrder(3), (QStringList{"welcome.paste", "welcome.google", "welcome.back"}))
        << "the send button waits for an address";
    kit.click(kit.find("welcome.email"));
    kit.settle(40);
    EXPECT_FALSE(kit.find("welcome.dots")->isVisible()) << "the carousel gives way while typing";
    kit.gallery("onboarding", "welcome", "typing", false);
}

TEST_F(WelcomePageTest, TheHeadlinesEscapeEveryPartOfTheirTexts)
{
    kit.show("/onboard/welcome");
    QString text;
    // Calls the page's own function with markup in each part. The line break becomes <br> after
    // the escaping, so "a<b>" and a newline give "a&lt;b&gt;<br>".
    ASSERT_TRUE(QMetaObject::invokeMethod(
        kit.page(), "accented", Q_RETURN_ARG(QString, text), Q_ARG(QString, QStringLiteral("a<b>\n")),
        Q_ARG(QString, QStringLiteral("R&D <i>")), Q_ARG(QString, QStringLiteral("</font>")), Q_ARG(bool, true)));
    for (const char* escaped : {"a&lt;b&gt;<br>", "R&amp;D &lt;i&gt;", "&lt;/font&gt;"})
        EXPECT_TRUE(text.contains(QLatin1String(escaped))) << escaped << " in " << text.toStdString();
    // One closing tag is the function's own. The one passed in as text has to arrive escaped, or
    // there would be two.
    EXPECT_EQ(text.count(QStringLiteral("</font>")), 1) << text.toStdString();
}

TEST_F(WelcomePageTest, TheFormKeepsItsPlaceWhileTheCarouselTurns)
{
    kit.show("/onboard/welcome");
    kit.settle();
    QQuickItem* field = kit.find("welcome.email");
    ASSERT_TRUE(field);
    const QPointF start = field->mapToScene({0, 0});
    // Looks at the position after each single frame, since a form that jumps during the turn and
    // is back in place at the end would pass a check made once. The ASSERT leaves just this
    // lambda, not the test.
    const auto expectInPlace = [&](const char* when) {
        for (int frame = 0; frame < 40; ++frame) {
            kit.settle(1);
            ASSERT_EQ(field->mapToScene({0, 0}), start) << when << ", frame " << frame;
        }
    };
    clock->advance(KorvelOnboardWelcomeViewModel::kAdvanceDelay);
    ASSERT_EQ(viewModel()->page(), 1);
    expectInPlace("turning to the trust slide");
    kit.click(kit.find("welcome.dot.0"));
    ASSERT_EQ(viewModel()->page(), 0);
    expectInPlace("turning back to the hero slide");
}

TEST_F(WelcomePageTest, OffersAWayBackOnlyWhenThereIsOne)
{
    // Gives the router a place to go back to. The back control must then lead here and not to
    // /settings, which would send a guest straight to the welcome screen again.
    kit.show("/esim");
    kit.show("/settings");
    ASSERT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome")) << "the settings need a sign-in";
    kit.settle();
    ASSERT_TRUE(kit.find("welcome.back")->isVisible());
    // Space acts on the item with the focus, so the control is given it first; this goes through
    // the keyboard and not through a click.
    kit.find("welcome.back")->forceActiveFocus(Qt::TabFocusReason);
    kit.gallery("onboarding", "welcome", "from-a-tab");
    kit.press(Qt::Key_Space);
    EXPECT_EQ(kit.router().location(), QStringLiteral("/esim"));
}

// The stand-in Google provider, made before the screen that talks to it.
// The welcome screen to a screen reader: the shown slide's headline and texts, the form's
// controls with their states, each press doing what a click does; after the link is sent the
// confirmation has the focus and says where it went.
TEST_F(WelcomePageTest, AScreenReaderReadsTheSlidesAndTheFormAndFollowsTheSentLink)
{
    kit.show("/onboard/welcome");
    kit.settle();
    const auto& welcome = l10n::tr().onboarding.welcome;
    const auto& auth = l10n::tr().auth;
    // The page shows the wording of one tone, so the expected headline and pillar texts are chosen
    // by the same property.
    const QString tone = kit.page()->property("tone").toString();
    // The parts of a headline can carry line breaks and extra spaces. Runs of white space are made
    // into one space, and those at the ends are dropped.
    const auto plain = [](const QString& styled) { return styled.simplified(); };
    const QString hero = tone == QLatin1String("editorial")
        ? plain(welcome.hero.editorial.line1() + welcome.hero.editorial.accent())
        : tone == QLatin1String("bold") ? plain(welcome.hero.bold.line1() + welcome.hero.bold.accent())
                                        : plain(welcome.hero.technical.line1() + welcome.hero.technical.accent());
    const QString trust = tone == QLatin1String("editorial")
        ? plain(welcome.trust.editorial.part1() + welcome.trust.editorial.accent() + welcome.trust.editorial.part2())
        : tone == QLatin1String("bold") ? plain(welcome.trust.bold.part1() + welcome.trust.bold.accent())
                                        : plain(welcome.trust.technical.part1() + welcome.trust.technical.accent());
    const auto& pillars = welcome.pillars;
    const QString firstPillar = tone == QLatin1String("editorial")
        ? testing::spokenRow({pillars.n1(), pillars.editorial.p1.title(), pillars.editorial.p1.body()})
        : tone == QLatin1String("bold")
        ? testing::spokenRow({pillars.n1(), pillars.bold.p1.title(), pillars.bold.p1.body()})
        : testing::spokenRow({pillars.n1(), pillars.technical.p1.title(), pillars.technical.p1.body()});

    const struct {
        const char* state;
        QString text;
        QAccessible::Role role;
        // When false, no element may have this name at all: the slide that is out of sight must
        // not be read out. The role is then not looked at.
        bool shown;
    } cases[] = {
        {"hero", welcome.privacyInfra(), QAccessible::StaticText, true},
        {"hero", hero, QAccessible::Heading, true},
        {"hero", QStringLiteral("1 / 2"), QAccessible::PageTab, true},
        {"hero", auth.emailMeMagicLink(), QAccessible::Button, true},
        {"hero", QStringLiteral("Paste login link"), QAccessible::Button, true},
        {"hero", auth.or_(), QAccessible::StaticText, true},
        {"hero", QStringLiteral("Sign in with Google"), QAccessible::Button, true},
        {"hero", trust, QAccessible::Heading, false},
        {"trust", trust, QAccessible::Heading, true},
        {"trust", firstPillar, QAccessible::ListItem, true},
        {"trust", hero, QAccessible::Heading, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + ": " + c.text.toStdString());
        // The first trust row turns the carousel and nothing in the loop turns it back, so the
        // hero rows have to stay in front of the trust rows.
        if (QLatin1String(c.state) == QLatin1String("trust") && viewModel()->page() != 1) {
            clock->advance(KorvelOnboardWelcomeViewModel::kAdvanceDelay);
            kit.settle(60);
        }
        // Taken anew for each row, because the tree of elements changes with the slide.
        const testing::AccessibleReading reading(kit.page());
        const QAccessibleInterface* face = reading.named(c.text);
        EXPECT_EQ(face != nullptr, c.shown) << reading.names().toStdString();
        if (face && c.shown) {
            EXPECT_EQ(face->role(), c.role);
        }
    }

    // The dots say which slide shows, and a press turns to the slide as a click does.
    QAccessibleInterface* heroDot = testing::accessibleOf(kit.find("welcome.dot.0"));
    // The loop has ended on the trust slide, so the second dot is the selected one here.
    EXPECT_FALSE(heroDot->state().selected);
    EXPECT_TRUE(testing::accessibleOf(kit.find("welcome.dot.1"))->state().selected);
    ASSERT_TRUE(testing::doAccessibleAction(heroDot));
    EXPECT_EQ(viewModel()->page(), 0);
    EXPECT_TRUE(heroDot->state().selected);

    // Sending waits for an address: no Tab stop for a screen reader either until there is one.
    QAccessibleInterface* send = testing::accessibleOf(kit.find("welcome.send"));
    EXPECT_FALSE(send->state().focusable);
    // The same interface is asked before and after: the button becomes a Tab stop as soon as there
    // is an address, without being made anew.
    viewModel()->setEmail(QStringLiteral("a@b.example"));
    EXPECT_TRUE(send->state().focusable);
    app.backend.server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    ASSERT_TRUE(testing::doAccessibleAction(send));
    ASSERT_TRUE(kit.waitFor([&] { return viewModel()->sentTo() == QStringLiteral("a@b.example"); }));
    kit.settle();
    QQuickItem* sent = kit.find("welcome.sentMessage");
    ASSERT_TRUE(sent);
    EXPECT_EQ(kit.focusedItem(), sent) << "the confirmation takes the focus from the button now gone";
    QAccessibleInterface* confirmation = testing::accessibleOf(sent);
    EXPECT_TRUE(confirmation->state().focused);
    EXPECT_EQ(confirmation->text(QAccessible::Name),
              testing::spokenRow({auth.magicLinkSent.title(), auth.magicLinkSent.body(QStringLiteral("a@b.example"))}));
    kit.press(Qt::Key_Tab);
    EXPECT_EQ(kit.focusedItem()->objectName(), QStringLiteral("welcome.sentPaste")) << "Tab goes on from there";
    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("welcome.useDifferentEmail"))));
    EXPECT_TRUE(viewModel()->sentTo().isEmpty());
    kit.settle();

    // Google's button presses as a click does; its failure is read where it shows.
    ASSERT_TRUE(testing::doAccessibleAction(testing::accessibleOf(kit.find("welcome.google"))));
    ASSERT_TRUE(kit.waitFor([&] { return !viewModel()->error().isEmpty(); }));
    const testing::AccessibleReading failed(kit.page());
    const QAccessibleInterface* error =
        failed.named(QStringLiteral("Google sign-in failed: not configured in this build"));
    ASSERT_TRUE(error) << failed.names().toStdString();
    // The text must be found on the error item itself and not on some other element that happens
    // to carry the same name.
    EXPECT_EQ(error->object(), kit.find("welcome.error"));
    EXPECT_EQ(testing::tabStopsAScreenReaderMisses(kit, 8), QStringList{});
}

struct StandInProvider {
    testing::LoopbackServer provider;
};

// The welcome screen with Google sign-in configured against the stand-in provider.
class WelcomeGooglePageTest : protected StandInProvider, public WelcomePageTest {
protected:
    // The provider sits in a base class listed before the page fixture. Bases are built in that
    // order and before any member, so provider.url() already works when the settings are put
    // together; it is also destroyed after the page.
    WelcomeGooglePageTest()
        : WelcomePageTest({QStringLiteral("desktop-client"), QString(), provider.url(QStringLiteral("/authorize")),
                           provider.url(QStringLiteral("/token"))})
    {
    }
};

TEST_F(WelcomeGooglePageTest, AGoogleSignInCanBeCancelledAndTheScreenWorksAgain)
{
    const struct {
        const char* name;
        // Takes the kit as a parameter, so the table's lambdas capture nothing.
        std::function<void(testing::PageKit&)> cancel;
    } cases[] = {
        {"the cancel control", [](testing::PageKit& k) { k.click(k.find("welcome.googleCancel")); }},
        {"Escape", [](testing::PageKit& k) { k.press(Qt::Key_Escape); }},
    };
    browser->answer = StandInBrowser::Answer::Never;
    app.backend.server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    kit.show("/onboard/welcome");
    for (const auto& c : cases) {
        browser->opened = QUrl();
        kit.click(kit.find("welcome.google"));
        ASSERT_TRUE(kit.waitFor([&] { return !browser->opened.isEmpty(); })) << c.name;
        EXPECT_TRUE(viewModel()->busy()) << c.name;
        ASSERT_TRUE(viewModel()->googleWaiting()) << c.name;
        kit.settle();
        EXPECT_TRUE(kit.find("welcome.googleCancel")->isVisible()) << c.name;
        if (c.name == std::string("the cancel control"))
            kit.gallery("onboarding", "welcome", "google-waiting");
        // Read before the cancel, as the check below needs the port of the sign-in being given up.
        const quint16 port = quint16(redirectOf(browser->opened).port());
        c.cancel(kit);
        // Checked straight after the cancel, without waiting: the screen must be usable at once.
        // The listener may take a few turns of the event loop to close, so its port is waited for.
        EXPECT_FALSE(viewModel()->busy()) << c.name;
        EXPECT_FALSE(viewModel()->googleWaiting()) << c.name;
        EXPECT_EQ(viewModel()->error(), QString()) << c.name << ": a cancel says nothing";
        ASSERT_TRUE(kit.waitFor([&] { return testing::listeningAddresses(port).isEmpty(); }))
            << c.name << ": the port is freed";
        kit.settle();
        EXPECT_FALSE(kit.find("welcome.googleCancel")->isVisible()) << c.name;
    }
    // The form works again: a link goes out, and Google can be tried again.
    viewModel()->setEmail(QStringLiteral("a@b.example"));
    kit.click(kit.find("welcome.send"));
    ASSERT_TRUE(kit.waitFor([&] { return viewModel()->sentTo() == QStringLiteral("a@b.example"); }));
    viewModel()->useDifferentEmail();
    kit.settle();
    browser->opened = QUrl();
    kit.click(kit.find("welcome.google"));
    EXPECT_TRUE(kit.waitFor([&] { return !browser->opened.isEmpty(); }));
    // Nothing else would end this last sign-in, as the browser still answers with Never and the
    // clock stands still.
    viewModel()->cancelGoogleSignIn();
}

TEST_F(WelcomeGooglePageTest, ASignInCancelledWhileTheBackEndAnswersEndsTheSessionItMade)
{
    testing::ScriptedReply session =
        testing::ScriptedReply::json(200, R"({"access_token":"acc-late","refresh_token":"ref-late",
            "user":{"id":"u1","email":"a@b.example"}})");
    // Holds the session back on its way from the back end, which opens the gap in which the user
    // cancels.
    session.holdHead = true;
    app.backend.server.on("POST", "/api/auth/google", session);
    app.backend.server.on("POST", "/api/auth/logout", testing::ScriptedReply::json(200, R"({"ok":true})"));
    browser->answer = StandInBrowser::Answer::Never;
    kit.show("/onboard/welcome");
    kit.click(kit.find("welcome.google"));
    ASSERT_TRUE(kit.waitFor([&] { return !browser->opened.isEmpty(); }));
    provider.on(
        "POST", "/token",
        testing::ScriptedReply::json(200, R"({"id_token":")" + idTokenWith(browser->nonce().toLatin1()) + R"("})"));
    browser->answer = StandInBrowser::Answer::Code;
    testing::wait(browser->launch(browser->opened));
    // From here on Google's part is over and the back end has the request. A cancel can no longer
    // prevent the session from being made, so it has to be ended afterwards.
    ASSERT_TRUE(kit.waitFor([&] { return app.backend.requestsTo("/api/auth/google") > 0; }));

    kit.click(kit.find("welcome.googleCancel"));
    EXPECT_FALSE(viewModel()->busy());
    // Lets the late session through, after the screen has already returned to rest.
    app.backend.server.release();
    ASSERT_TRUE(kit.waitFor([&] { return app.backend.requestsTo("/api/auth/logout") > 0; }))
        << "the session made after the cancel is ended again";
    const auto requests = app.backend.server.received();
    const auto logout = std::find_if(requests.begin(), requests.end(),
                                     [](const auto& request) { return request.path == "/api/auth/logout"; });
    // The logout names the refresh token of the late session, which shows that this very session
    // is ended. The iterator is valid, since the wait above saw such a request.
    EXPECT_NE(logout->body.find("ref-late"), std::string::npos) << logout->body;
    kit.settle();
    EXPECT_FALSE(app.session->isSignedIn());
    EXPECT_EQ(viewModel()->error(), QString());
}

TEST_F(WelcomeGooglePageTest, ACancelledSignInDoesNotSignInWhenGoogleAnswersLate)
{
    testing::ScriptedReply held = testing::ScriptedReply::json(200, R"({"id_token":"x.y.z"})");
    held.holdHead = true;
    provider.on("POST", "/token", held);
    kit.show("/onboard/welcome");
    kit.click(kit.find("welcome.google"));
    // The browser comes back by itself with its default answer, so the sign-in is now waiting for
    // the token endpoint.
    ASSERT_TRUE(provider.waitForRequests(1));
    ASSERT_TRUE(viewModel()->googleWaiting());
    kit.click(kit.find("welcome.googleCancel"));
    EXPECT_FALSE(viewModel()->busy());
    provider.release();
    kit.settle();
    // Nothing is expected to happen, so the wait has to run out. Its limit of 300 keeps the test
    // short while still giving a late token time to be passed on by mistake.
    EXPECT_FALSE(kit.waitFor([&] { return app.backend.requestsTo("/api/auth/google") > 0; }, 300));
    EXPECT_FALSE(app.session->isSignedIn());
    EXPECT_EQ(viewModel()->error(), QString());
}

// The app's overrides with Google sign-in not configured, so that no browser opens.
std::vector<Override> withoutGoogle(testing::SignedInApp& app)
{
    return app.overrides({
        googleSignInProvider.overrideWithValue(std::make_shared<DesktopGoogleSignIn>(
            DesktopGoogleSignIn::Settings{}, std::make_shared<NetworkHttpClient>(), std::make_shared<StandInBrowser>(),
            std::make_shared<testing::FakeClock>())),
    });
}

TEST(WelcomeJourneyTest, AGuestSignsInByAPastedLinkAndSignsOutFromTheSettingsHub)
{
    QGuiApplication::clipboard()->clear();
    testing::SignedInApp app;
    app.backend.server.on("POST", "/api/auth/request-link", testing::ScriptedReply::json(200, R"({"sent":true})"));
    app.backend.server.on(
        "POST", "/api/auth/verify-link",
        testing::ScriptedReply::json(
            200, R"({"data":{"access_token":"A","refresh_token":"R","user":{"id":"u1","email":"mia@example.com"}}})"));
    app.backend.server.on("POST", "/api/auth/logout", testing::ScriptedReply::json(200, "{}"));
    testing::JourneyKit kit(withoutGoogle(app));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/home"); }));

    kit.click(kit.find("tabBar.tab2"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome")) << "a signed-in tab leads a guest in";
    kit.click(kit.find("welcome.email"));
    kit.type(QStringLiteral("mia@example.com"));
    // Return in the e-mail field sends the form, as the button would.
    kit.press(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("welcome.sentCard") != nullptr; }));
    EXPECT_EQ(app.backend.server.received().back().body, R"({"email":"mia@example.com"})");

    // Built on the back end's own address because the paste accepts links of that host alone.
    QUrl link = app.backend.client.baseUrl();
    link.setPath(QStringLiteral("/login/verify"));
    link.setQuery(QStringLiteral("token=t-1"));
    QGuiApplication::clipboard()->setText(link.toString());
    kit.click(kit.find("welcome.sentPaste"));
    // Both conditions belong in one wait: the session is signed in before the router has moved on
    // to the home page.
    ASSERT_TRUE(kit.waitFor([&] {
        return app.session->isSignedIn() && kit.router().location() == QStringLiteral("/home");
    })) << kit.router().location().toStdString();
    EXPECT_TRUE(kit.router().shellVisible());

    kit.click(kit.find("tabBar.tab3"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/more"));
    // The row may lie below the visible part of the page, so it is scrolled into view before the
    // click.
    kit.click(kit.scrolledTo(kit.find("more.settings")));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/settings"));
    kit.click(kit.scrolledTo(kit.find("settings.signOut")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/onboard/welcome"); }));
    EXPECT_FALSE(app.session->isSignedIn());
    kit.settle();
    ASSERT_TRUE(kit.find("welcome.back")->isVisible()) << "the settings closed, the guest screens stay reachable";
    // The settings are closed by the sign-out, so back leads to the page beneath them and not to a
    // page that asks for a sign-in again.
    kit.click(kit.find("welcome.back"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/more")) << "the tab at its first page";
    EXPECT_TRUE(kit.router().shellVisible());
    QGuiApplication::clipboard()->clear();
}

TEST(WelcomeJourneyTest, AGuestSentToSignInGoesBackWhereTheyCameFrom)
{
    testing::SignedInApp app;
    testing::JourneyKit kit(withoutGoogle(app));
    ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QStringLiteral("/home"); }));

    const struct {
        const char* name;
        std::function<void()> back;
    } ways[] = {
        {"the back control", [&] { kit.click(kit.find("welcome.back")); }},
        {"Escape", [&] { kit.press(Qt::Key_Escape); }},
    };
    // Each round must end at /home with the tab bar on show, since the next one begins with a
    // click on a tab.
    for (const auto& way : ways) {
        kit.click(kit.find("tabBar.tab2"));
        ASSERT_EQ(kit.router().location(), QStringLiteral("/onboard/welcome")) << way.name;
        kit.settle();
        ASSERT_TRUE(kit.find("welcome.back")->isVisible()) << way.name;
        EXPECT_FALSE(kit.router().shellVisible()) << way.name;
        way.back();
        EXPECT_EQ(kit.router().location(), QStringLiteral("/home")) << way.name;
        EXPECT_TRUE(kit.router().shellVisible()) << way.name;
    }
}

}  // namespace
}  // namespace korvel
