#pragma once

#include "api_host_resolver.h"
#include "http_client.h"
#include "util/clock.h"
#include "util/lifespan.h"

#include <memory>

namespace korvel {

// The fail-over transport. Each attempt goes to the resolver's current candidate (a buffered
// request is rebuilt on its host); a network failure or a time-out before the response head
// moves the resolver on and tries the next, up to one attempt per candidate. Any HTTP status is
// an answer and marks the candidate good. Other failures reach the caller at once. A call still
// waiting when the transport is closed or destroyed ends with AbandonedError and touches nothing
// of it.
class RetryingHttpClient final : public HttpClient {
public:
    RetryingHttpClient(ApiHostResolver& resolver, std::unique_ptr<HttpClient> inner, Duration attemptTimeout,
                       Clock& clock = Clock::system());

    QCoro::Task<std::unique_ptr<HttpResponseStream>> send(HttpRequest request) override;
    void close() override;

    [[nodiscard]] Duration attemptTimeout() const { return m_attemptTimeout; }

    // The request aimed at `candidate`: scheme, host and (when the candidate has one) port
    // replaced; path, query, fragment and user information kept. Uploads come back unchanged.
    [[nodiscard]] static HttpRequest rewriteForHost(const HttpRequest& request, const QUrl& candidate);

private:
    ApiHostResolver& m_resolver;
    std::unique_ptr<HttpClient> m_inner;
    Duration m_attemptTimeout;
    Clock& m_clock;
    // Last, so it ends first: a waiting attempt is over before anything it would touch goes.
    Lifespan m_lifespan;
};

}  // namespace korvel
