#include "features/auth/data/google_sign_in.h"

#include "features/auth/data/loopback_redirect.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "google_sign_in_settings.h"
#include "platform/desktop_services.h"
#include "util/json.h"
#include "util/timeout.h"
#include "util/url_query.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <QCoroSignal>

namespace korvel {
namespace {

// Ends when the browser comes back with this sign-in's answer, the time limit passes or the user
// cancels.
class RedirectWait final : public QObject {
    Q_OBJECT

public:
    enum class Ending { Answered, TimedOut, Cancelled };

    void finish(Ending how, QUrlQuery values = {})
    {
        if (ending)
            return;
        ending = how;
        answer = std::move(values);
        emit ended();
    }

    std::optional<Ending> ending;
    QUrlQuery answer;

signals:
    void ended();
};

QByteArray base64Url(const QByteArray& bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A fresh random value of `bytes` random bytes, base64url-encoded (unreserved characters only).
QByteArray randomValue(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return base64Url(raw);
}

// The "nonce" claim of an ID token; the back end checks the signature, this only ties the token
// to this sign-in.
std::optional<QString> nonceOf(const QString& idToken)
{
    const QStringList parts = idToken.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    const auto payload = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
    if (!payload)
        return std::nullopt;
    const Json claims = Json::parse(payload.decoded.toStdString(), nullptr, false);
    if (!claims.is_object() || !claims.contains("nonce") || !claims["nonce"].is_string())
        return std::nullopt;
    return QString::fromStdString(claims["nonce"].get<std::string>());
}

}  // namespace

DesktopGoogleSignIn::Settings DesktopGoogleSignIn::buildSettings()
{
    Settings settings;
    settings.clientId = QString::fromUtf8(settings::google::kDesktopClientId);
    settings.clientSecret = QString::fromUtf8(settings::google::kDesktopClientSecret);
    return settings;
}

DesktopGoogleSignIn::DesktopGoogleSignIn(Settings settings, std::shared_ptr<HttpClient> http,
                                         std::shared_ptr<UrlLauncher> browser, std::shared_ptr<Clock> clock)
    : m_settings(std::move(settings)), m_http(std::move(http)), m_browser(std::move(browser)), m_clock(std::move(clock))
{
}

void GoogleSignInCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit requested();
}

QCoro::Task<std::optional<QString>> DesktopGoogleSignIn::signIn(std::shared_ptr<GoogleSignInCancel> cancel)
{
    if (m_settings.clientId.isEmpty())
        throw GoogleSignInException(QStringLiteral("not configured in this build"));
    if (!cancel)
        cancel = std::make_shared<GoogleSignInCancel>();

    const QByteArray state = randomValue(24);
    LoopbackRedirect redirect(state, l10n::tr().auth.googleBrowserDone(), *m_clock);
    if (!redirect.listen())
        throw GoogleSignInException(QStringLiteral("could not listen for the browser's answer"));
    const QString redirectUri = redirect.callbackUrl();
    const QByteArray nonce = randomValue(24);
    const QByteArray verifier = randomValue(48);
    const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_settings.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("openid email profile"));
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(state));
    query.addQueryItem(QStringLiteral("nonce"), QString::fromLatin1(nonce));
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    QUrl authorization = m_settings.authorizationUrl;
    authorization.setQuery(query);

    RedirectWait wait;
    QObject::connect(&redirect, &LoopbackRedirect::answered, &wait,
                     [&wait](const QUrlQuery& values) { wait.finish(RedirectWait::Ending::Answered, values); });
    QObject::connect(cancel.get(), &GoogleSignInCancel::requested, &wait,
                     [&wait] { wait.finish(RedirectWait::Ending::Cancelled); });
    const auto limit = m_clock->singleShot(kTimeLimit, [&wait] { wait.finish(RedirectWait::Ending::TimedOut); });
    auto opening = m_browser->launch(authorization);
    co_await std::move(opening);
    if (!wait.ending) {
        auto ended = qCoro(&wait, &RedirectWait::ended);
        co_await std::move(ended);
    }
    redirect.close();

    if (cancel->cancelled())
        co_return std::nullopt;
    if (wait.ending == RedirectWait::Ending::TimedOut)
        throw GoogleSignInException(QStringLiteral("the browser did not come back in time"));
    const QUrlQuery& answer = wait.answer;
    const QString error = answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (error == QLatin1String("access_denied"))
        co_return std::nullopt;
    if (!error.isEmpty())
        throw GoogleSignInException(error);
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        throw GoogleSignInException(QStringLiteral("no authorization code"));

    QueryItems form{
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), code},
        {QStringLiteral("redirect_uri"), redirectUri},
        {QStringLiteral("client_id"), m_settings.clientId},
        {QStringLiteral("code_verifier"), QString::fromLatin1(verifier)},
    };
    if (!m_settings.clientSecret.isEmpty())
        form.emplace_back(QStringLiteral("client_secret"), m_settings.clientSecret);
    auto exchanging = withTimeout(
        m_lifespan, *m_clock, kTokenRequestLimit,
        m_http->request("POST", m_settings.tokenUrl,
                        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}},
                        encodedQuery(form).toLatin1()),
        "token request");
    std::optional<HttpResponse> answered;
    try {
        answered = co_await std::move(exchanging);
    } catch (const TimeoutError&) {
    }
    if (cancel->cancelled())
        co_return std::nullopt;
    if (!answered)
        throw GoogleSignInException(QStringLiteral("the token request timed out"));
    const HttpResponse& response = *answered;
    const Json body = Json::parse(response.body.toStdString(), nullptr, false);
    if (response.status < 200 || response.status > 299) {
        QString reason = QStringLiteral("token request answered HTTP %1").arg(response.status);
        if (body.is_object() && body.contains("error") && body["error"].is_string())
            reason += QStringLiteral(" (%1)").arg(QString::fromStdString(body["error"].get<std::string>()));
        throw GoogleSignInException(reason);
    }
    if (!body.is_object() || !body.contains("id_token") || !body["id_token"].is_string())
        co_return QString();
    const QString idToken = QString::fromStdString(body["id_token"].get<std::string>());
    if (!idToken.isEmpty() && nonceOf(idToken) != QString::fromLatin1(nonce))
        throw GoogleSignInException(QStringLiteral("nonce mismatch"));
    co_return idToken;
}

}  // namespace korvel

#include "google_sign_in.moc"
