#include "retrying_http_client.h"

#include <QLoggingCategory>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcTransport, "korvel.api.transport")

namespace korvel {

RetryingHttpClient::RetryingHttpClient(ApiHostResolver& resolver, std::unique_ptr<HttpClient> inner,
                                       Duration attemptTimeout, Clock& clock)
    : m_resolver(resolver), m_inner(std::move(inner)), m_attemptTimeout(attemptTimeout), m_clock(clock)
{
}

HttpRequest RetryingHttpClient::rewriteForHost(const HttpRequest& request, const QUrl& candidate)
{
    if (!request.isBuffered())
        return request;
    HttpRequest rewritten = request;
    rewritten.url.setScheme(candidate.scheme());
    rewritten.url.setHost(candidate.host());
    if (candidate.port() != -1)
        rewritten.url.setPort(candidate.port());
    rewritten.persistentConnection = true;
    rewritten.maxRedirects = 5;
    return rewritten;
}

QCoro::Task<std::unique_ptr<HttpResponseStream>> RetryingHttpClient::send(HttpRequest request)
{
    const int attempts = int(m_resolver.candidates().size());
    if (attempts == 0)
        throw std::logic_error("RetryingHttpClient exhausted with no error");

    std::exception_ptr lastFailure;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        auto attemptCall = withTimeout(m_lifespan, m_clock, m_attemptTimeout,
                                       m_inner->send(rewriteForHost(request, m_resolver.current())),
                                       std::string("no response head in time"));
        try {
            auto response = co_await std::move(attemptCall);
            m_resolver.markCurrentGood();
            co_return response;
        } catch (const TimeoutError&) {
            lastFailure = std::current_exception();
        } catch (const NetworkError&) {
            lastFailure = std::current_exception();
        }
        qCDebug(lcTransport) << "attempt" << attempt << "of" << attempts << "failed on"
                             << ApiHostResolver::originOf(m_resolver.current());
        if (attempt < attempts)
            m_resolver.moveToNext();
    }
    std::rethrow_exception(lastFailure);
}

void RetryingHttpClient::close()
{
    m_lifespan.end();
    m_inner->close();
}

}  // namespace korvel
