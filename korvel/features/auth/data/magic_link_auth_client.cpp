#include "features/auth/data/magic_link_auth_client.h"

#include "app_settings.h"
#include "features/auth/data/error_text.h"
#include "retrying_http_client.h"
#include "service_request.h"
#include "util/timeout.h"

#include <QStringDecoder>

namespace korvel {

MagicLinkException::MagicLinkException(QString message, std::optional<int> statusCode, std::exception_ptr cause)
    : MessageException(std::move(message), std::move(cause)), m_statusCode(statusCode)
{
    describe(toString());
}

QString MagicLinkException::toString() const
{
    const QString status = m_statusCode ? QString::number(*m_statusCode) : QStringLiteral("-");
    QString text = QStringLiteral("MagicLinkException(%1): %2").arg(status, message());
    if (cause())
        text += QStringLiteral(" (cause: %1)").arg(errorText(cause()));
    return text;
}

namespace {

// The body as text: UTF-8 for JSON without a charset, the named charset when known, else Latin-1.
QString decodeBody(const HttpHeaders& headers, const QByteArray& body)
{
    QByteArray contentType;
    for (const auto& [name, value] : headers) {
        if (name.compare("content-type", Qt::CaseInsensitive) == 0) {
            contentType = value;
            break;
        }
    }
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mimeType = parts.value(0).trimmed().toLower();
    std::optional<QByteArray> charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        if (parameter.toLower().startsWith("charset="))
            charset = parameter.mid(8).trimmed().replace('"', QByteArray());
    }
    if (charset) {
        QStringDecoder decoder(charset->constData());
        if (decoder.isValid())
            return decoder.decode(body);
    } else if (mimeType == "application/json") {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

QString quoteErrorBody(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("(empty body)");
    if (text.size() <= MagicLinkAuthClient::kMaxQuotedBody)
        return text;
    return text.left(MagicLinkAuthClient::kMaxQuotedBody) + QChar(0x2026);
}

bool isTimeout(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TimeoutError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

MagicLinkAuthClient::MagicLinkAuthClient(ApiHostResolver& resolver, std::unique_ptr<HttpClient> inner, Clock& clock)
    : m_baseUrl(defaultBaseUrl()),
      m_http(std::make_unique<RetryingHttpClient>(resolver, std::move(inner), kAttemptTimeout, clock)), m_clock(&clock)
{
}

MagicLinkAuthClient::~MagicLinkAuthClient() = default;

QUrl MagicLinkAuthClient::defaultBaseUrl()
{
    return QUrl(QStringLiteral("https://") + QLatin1String(settings::kMakerHost));
}

void MagicLinkAuthClient::close()
{
    m_http->close();
}

QUrl MagicLinkAuthClient::endpoint(const QString& path) const
{
    QString base = m_baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}

QCoro::Task<Json> MagicLinkAuthClient::send(QByteArray method, QString path, std::optional<Json> body,
                                            std::optional<QString> accessToken) const
{
    const QUrl url = endpoint(path);
    HttpHeaders headers{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (accessToken)
        headers.append({"Authorization", "Bearer " + accessToken->toUtf8()});

    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    try {
        auto exchanging =
            exchangeJson(m_lifespan, *m_http, *m_clock,
                         JsonCall{std::move(method), url, std::move(headers), std::move(body), kCallTimeout});
        response = co_await std::move(exchanging);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const QString kind =
            isTimeout(failure) ? QStringLiteral("timeout contacting ") : QStringLiteral("network error contacting ");
        throw MagicLinkException(kind + url.toString(QUrl::FullyEncoded), std::nullopt, failure);
    }

    const QString text = decodeBody(response->headers, response->body);
    if (response->status < 200 || response->status > 299) {
        throw MagicLinkException(
            QStringLiteral("HTTP %1 from %2: %3")
                .arg(QString::number(response->status), url.toString(QUrl::FullyEncoded), quoteErrorBody(text)),
            response->status);
    }
    if (text.isEmpty())
        co_return Json::object();
    Json answer = json::parse(text.toUtf8());
    if (!answer.is_object()) {
        throw MagicLinkException(QStringLiteral("unexpected response shape from %1: %2")
                                     .arg(url.toString(QUrl::FullyEncoded), json::typeName(answer)),
                                 std::nullopt);
    }
    if (auto data = answer.find("data"); data != answer.end() && data->is_object())
        co_return Json(*data);
    co_return answer;
}

QCoro::Task<MagicLinkRequestResult> MagicLinkAuthClient::requestLink(QString email) const
{
    Json body = {{"email", json::toStd(email)}};
    auto call = send("POST", QStringLiteral("/api/auth/request-link"), std::move(body), std::nullopt);
    const Json answer = co_await std::move(call);
    const auto sent = answer.find("sent");
    const bool said = sent != answer.end() && sent->is_boolean();
    co_return MagicLinkRequestResult{said && sent->get<bool>(), said && !sent->get<bool>()};
}

QCoro::Task<MobileAuthBundle> MagicLinkAuthClient::verifyLink(QString token) const
{
    Json body = {{"token", json::toStd(token)}};
    auto call = send("POST", QStringLiteral("/api/auth/verify-link"), std::move(body), std::nullopt);
    const Json answer = co_await std::move(call);
    co_return MobileAuthBundle::fromJson(answer);
}

QCoro::Task<MobileAuthBundle> MagicLinkAuthClient::googleSignIn(QString idToken) const
{
    Json body = {{"id_token", json::toStd(idToken)}};
    auto call = send("POST", QStringLiteral("/api/auth/google"), std::move(body), std::nullopt);
    const Json answer = co_await std::move(call);
    co_return MobileAuthBundle::fromJson(answer);
}

QCoro::Task<MobileTokenPair> MagicLinkAuthClient::refresh(QString refreshToken) const
{
    Json body = {{"refresh_token", json::toStd(refreshToken)}};
    auto call = send("POST", QStringLiteral("/api/auth/refresh"), std::move(body), std::nullopt);
    const Json answer = co_await std::move(call);
    co_return MobileTokenPair::fromJson(answer);
}

QCoro::Task<> MagicLinkAuthClient::logout(QString refreshToken) const
{
    Json body = {{"refresh_token", json::toStd(refreshToken)}};
    auto call = send("POST", QStringLiteral("/api/auth/logout"), std::move(body), std::nullopt);
    std::exception_ptr failure;
    try {
        co_await std::move(call);
    } catch (const MagicLinkException& e) {
        if (e.statusCode() != 404)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<bool> MagicLinkAuthClient::whoami(QString accessToken) const
{
    auto call = send("GET", QStringLiteral("/api/auth/whoami"), std::nullopt, std::move(accessToken));
    std::optional<bool> result;
    try {
        co_await std::move(call);
        result = true;
    } catch (const MagicLinkException& e) {
        if (e.statusCode() == 401)
            result = false;
        else if (e.statusCode() == 404)
            result = true;
        else
            throw;
    }
    co_return *result;
}

}  // namespace korvel
