#include "features/onboarding/presentation/korvel_onboard_welcome_view_model.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/data/error_text.h"
#include "features/auth/data/google_sign_in.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "features/auth/presentation/magic_link_verify_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>

namespace korvel {
namespace {

const ScreenRegistration kOnboardWelcomeScreen{{
    .id = QStringLiteral("KorvelOnboardWelcome"),
    .folder = QStringLiteral("features/onboarding/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelOnboardWelcomeViewModel(context.container.read(magicLinkClientProvider),
                                                 context.container.read(magicLinkSessionProvider),
                                                 context.container.read(googleSignInProvider),
                                                 context.container.read(clockProvider), context.router, context.page);
    },
}};

// How an action ended. (A task cannot carry an exception_ptr as its value.)
struct Outcome {
    std::exception_ptr error;
    bool declined = false;
};

QCoro::Task<Outcome> requestLink(std::shared_ptr<MagicLinkAuthClient> client, QString email)
{
    try {
        auto requesting = client->requestLink(email);
        const MagicLinkRequestResult result = co_await std::move(requesting);
        co_return Outcome{nullptr, result.declined};
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
}

QCoro::Task<Outcome> googleSignIn(std::shared_ptr<DesktopGoogleSignIn> google,
                                  std::shared_ptr<MagicLinkAuthClient> client,
                                  std::shared_ptr<MagicLinkSession> session, std::shared_ptr<GoogleSignInCancel> cancel)
{
    try {
        auto browsing = google->signIn(cancel);
        const std::optional<QString> idToken = co_await std::move(browsing);
        if (!idToken)
            co_return Outcome{};
        if (idToken->isEmpty())
            throw GoogleSignInException(QStringLiteral("no id token"));
        auto exchanging = client->googleSignIn(*idToken);
        MobileAuthBundle bundle = co_await std::move(exchanging);
        // A sign-in given up while its token was exchanged must not sign in after all, nor leave
        // the session the back end has just made for it open.
        if (cancel->cancelled()) {
            auto revoking = client->logout(bundle.tokens().refreshToken());
            co_await std::move(revoking);
            co_return Outcome{};
        }
        auto signingIn = session->signIn(std::move(bundle));
        co_await std::move(signingIn);
        co_return Outcome{};
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
}

}  // namespace

std::optional<QString> extractMagicToken(const QString& text, const QString& siteHost)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().compare(siteHost, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    if (token.isEmpty() || !url.path().contains(QLatin1String("/login/verify")))
        return std::nullopt;
    return token;
}

QString signInErrorText(const std::exception_ptr& error, SignInAction action)
{
    const auto& texts = l10n::tr().auth.errors;
    try {
        std::rethrow_exception(error);
    } catch (const MagicLinkException& e) {
        return e.statusCode() ? texts.serverSaid(e.message()) : texts.panelUnreachable();
    } catch (...) {
        return action == SignInAction::MagicLink ? texts.magicLinkSendFailed(errorText(error))
                                                 : texts.googleSignInFailed(errorText(error));
    }
}

KorvelOnboardWelcomeViewModel::KorvelOnboardWelcomeViewModel(std::shared_ptr<MagicLinkAuthClient> client,
                                                             std::shared_ptr<MagicLinkSession> session,
                                                             std::shared_ptr<DesktopGoogleSignIn> google,
                                                             std::shared_ptr<Clock> clock, Router& router,
                                                             PageHandle page, QObject* parent)
    : QObject(parent), m_client(std::move(client)), m_session(std::move(session)), m_google(std::move(google)),
      m_clock(std::move(clock)), m_router(router), m_handle(std::move(page))
{
    m_advance = m_clock->singleShot(kAdvanceDelay, [this] { setPage(1); });
    connect(&m_router, &Router::changed, this, &KorvelOnboardWelcomeViewModel::canGoBackChanged);
}

KorvelOnboardWelcomeViewModel::~KorvelOnboardWelcomeViewModel()
{
    // Leaving the screen ends the wait for the browser and frees the loopback port.
    if (auto attempt = std::exchange(m_googleAttempt, {}))
        attempt->cancel();
}

void KorvelOnboardWelcomeViewModel::setEmail(const QString& email)
{
    if (email == m_email)
        return;
    m_email = email;
    emit formChanged();
}

bool KorvelOnboardWelcomeViewModel::canGoBack() const
{
    return m_router.canPop();
}

void KorvelOnboardWelcomeViewModel::back()
{
    m_handle.close();
}

void KorvelOnboardWelcomeViewModel::selectPage(int page)
{
    if (page == 0 || page == 1)
        setPage(page);
}

void KorvelOnboardWelcomeViewModel::setPage(int page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_advance.reset();
    if (m_page == 0)
        m_advance = m_clock->singleShot(kAdvanceDelay, [this] { setPage(1); });
    emit pageChanged();
}

void KorvelOnboardWelcomeViewModel::sendMagicLink()
{
    if (m_busy)
        return;
    const QString address = m_email.trimmed();
    if (!address.contains(QLatin1Char('@'))) {
        fail(l10n::tr().auth.enterValidEmail());
        return;
    }
    m_busy = true;
    m_error.clear();
    m_sentTo.clear();
    emit formChanged();
    QCoro::connect(requestLink(m_client, address), this, [this, address](const Outcome& ended) {
        m_busy = false;
        if (ended.error) {
            fail(signInErrorText(ended.error, SignInAction::MagicLink));
        } else if (ended.declined) {
            fail(l10n::tr().auth.errors.magicLinkNotSent());
        } else {
            m_sentTo = address;
            emit formChanged();
        }
    });
}

void KorvelOnboardWelcomeViewModel::signInWithGoogle()
{
    if (m_busy)
        return;
    m_busy = true;
    m_error.clear();
    auto attempt = std::make_shared<GoogleSignInCancel>();
    m_googleAttempt = attempt;
    emit formChanged();
    QCoro::connect(googleSignIn(m_google, m_client, m_session, attempt), this, [this, attempt](const Outcome& ended) {
        if (attempt != m_googleAttempt)
            return;
        m_googleAttempt.reset();
        m_busy = false;
        if (ended.error)
            fail(signInErrorText(ended.error, SignInAction::Google));
        else
            emit formChanged();
    });
}

void KorvelOnboardWelcomeViewModel::cancelGoogleSignIn()
{
    auto attempt = std::exchange(m_googleAttempt, {});
    if (!attempt)
        return;
    attempt->cancel();
    m_busy = false;
    emit formChanged();
}

void KorvelOnboardWelcomeViewModel::pasteLoginLink()
{
    if (m_busy)
        return;
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    const std::optional<QString> token = extractMagicToken(text, m_client->baseUrl().host());
    if (!token) {
        fail(QStringLiteral("No login link found in clipboard. Copy the link from your email first."));
        return;
    }
    m_router.go(magicLinkVerifyLocation(*token));
}

void KorvelOnboardWelcomeViewModel::fail(const QString& error)
{
    m_error = error;
    emit formChanged();
    emit failed();
}

void KorvelOnboardWelcomeViewModel::useDifferentEmail()
{
    if (m_sentTo.isEmpty())
        return;
    m_sentTo.clear();
    emit formChanged();
}

}  // namespace korvel
