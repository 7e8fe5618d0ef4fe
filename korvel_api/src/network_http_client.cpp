#include "network_http_client.h"

#include "api_host_resolver.h"

#include <QCoroSignal>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>
#include <coroutine>

namespace korvel {
namespace {

// Owns a reply; the manager may have deleted it first when the client was closed.
class ReplyHolder final {
public:
    explicit ReplyHolder(QNetworkReply* reply) : m_reply(reply) {}
    ~ReplyHolder()
    {
        if (m_reply)
            m_reply->deleteLater();
    }
    ReplyHolder(const ReplyHolder&) = delete;
    ReplyHolder& operator=(const ReplyHolder&) = delete;

    [[nodiscard]] QNetworkReply* get() const { return m_reply.data(); }

private:
    QPointer<QNetworkReply> m_reply;
};

bool headArrived(const QNetworkReply* reply)
{
    return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Resumes when the reply's response head has arrived or the reply ended without one.
struct HeadAwaiter {
    QNetworkReply* reply;

    bool await_ready() const { return headArrived(reply); }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto* context = new QObject(reply);
        auto resumed = std::make_shared<bool>(false);
        auto check = [r = reply, context, handle, resumed] {
            if (*resumed || !headArrived(r))
                return;
            *resumed = true;
            context->deleteLater();
            handle.resume();
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, context, check);
        QObject::connect(reply, &QNetworkReply::finished, context, check);
    }
    void await_resume() const {}
};

// Failures of the network itself after the head, as opposed to the codes the reply derives from
// an HTTP status (a 400 reads as ProtocolInvalidOperationError, for one).
bool isNetworkFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

class ReplyStream final : public HttpResponseStream {
public:
    ReplyStream(QNetworkReply* reply, std::unique_ptr<ReplyHolder> holder) : m_reply(std::move(holder))
    {
        m_status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            m_headers.append({name, value});
    }

    int status() const override { return m_status; }
    const HttpHeaders& headers() const override { return m_headers; }

    QCoro::Task<QByteArray> readAll() override
    {
        QNetworkReply* reply = m_reply->get();
        if (reply && !reply->isFinished())
            co_await qCoro(reply, &QNetworkReply::finished);
        reply = m_reply->get();
        if (!reply)
            throw NetworkError("the HTTP client was closed");
        if (isNetworkFailure(reply->error()))
            throw NetworkError(reply->errorString().toStdString());
        co_return reply->readAll();
    }

private:
    std::unique_ptr<ReplyHolder> m_reply;
    int m_status = 0;
    HttpHeaders m_headers;
};

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

QUrl NetworkHttpClient::redirectTarget(const QUrl& from, const QByteArray& location, HttpHeaders& headers)
{
    const QUrl next = from.resolved(QUrl::fromEncoded(location));
    if (from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        throw NetworkError("refused a redirect from https to " + next.scheme().toStdString());
    if (next.host().isEmpty() || !ApiHostResolver::isSameOrigin(next, from)) {
        // Any header but these may be a credential (a bearer token, an app key, a cookie): another
        // origin gets none of them.
        static const QByteArray kContentHeaders[] = {"Accept", "Accept-Language", "Content-Type", "User-Agent"};
        headers.removeIf([](const auto& header) {
            return std::ranges::none_of(kContentHeaders, [&](const QByteArray& kept) {
                return header.first.compare(kept, Qt::CaseInsensitive) == 0;
            });
        });
    }
    return next;
}

NetworkHttpClient::NetworkHttpClient() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

NetworkHttpClient::~NetworkHttpClient() = default;

QCoro::Task<std::unique_ptr<HttpResponseStream>> NetworkHttpClient::send(HttpRequest request)
{
    if (!m_manager)
        throw std::logic_error("HTTP client is closed");
    QHttpMultiPart* multipart = request.multipart ? request.multipart->take() : nullptr;
    QPointer<QNetworkAccessManager> manager = m_manager.get();

    for (int redirects = 0;; ++redirects) {
        QNetworkRequest target(request.url);
        target.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The manager's cookie jar is bypassed: a request carries only the headers it was given.
        target.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        target.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Qt adds an Accept-Language header of its own, which the manager offers no way to drop.
        if (!request.persistentConnection)
            target.setRawHeader("Connection", "close");
        for (const auto& [name, value] : request.headers)
            target.setRawHeader(name, value);

        QNetworkReply* reply = multipart ? manager->sendCustomRequest(target, request.method, multipart)
                                         : manager->sendCustomRequest(target, request.method, request.body);
        if (multipart)
            multipart->setParent(reply);
        auto owned = std::make_unique<ReplyHolder>(reply);
        co_await HeadAwaiter{reply};

        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            throw NetworkError(reply->errorString().toStdString());

        // Only a GET or a HEAD is sent again to the new address: repeating another method would
        // either change it (a POST turning into a GET) or send its body somewhere unasked. For
        // them the redirect status is the answer.
        const QByteArray location = reply->rawHeader("Location");
        const bool follows = request.method == "GET" || request.method == "HEAD";
        if (multipart || !follows || !isRedirect(status.toInt()) || location.isEmpty())
            co_return std::make_unique<ReplyStream>(reply, std::move(owned));

        if (redirects >= request.maxRedirects)
            throw NetworkError("too many redirects from " + request.url.toString(QUrl::FullyEncoded).toStdString());

        request.url = redirectTarget(request.url, location, request.headers);
    }
}

void NetworkHttpClient::close()
{
    m_manager.reset();
}

}  // namespace korvel
