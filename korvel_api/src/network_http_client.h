#pragma once

#include "http_client.h"

#include <QNetworkAccessManager>

#include <memory>

namespace korvel {

// The platform HTTP client over QNetworkAccessManager. It follows up to a request's
// `maxRedirects` redirects itself so the Authorization header never goes to another origin.
class NetworkHttpClient final : public HttpClient {
public:
    NetworkHttpClient();
    ~NetworkHttpClient() override;

    QCoro::Task<std::unique_ptr<HttpResponseStream>> send(HttpRequest request) override;
    void close() override;

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

}  // namespace korvel
