#pragma once

#include "http_client.h"

#include <QNetworkAccessManager>

#include <memory>

namespace korvel {

// The platform HTTP client over QNetworkAccessManager. It follows up to a request's
// `maxRedirects` redirects itself, so that no credential header goes to another origin and no
// https request is sent on over plain http.
class NetworkHttpClient final : public HttpClient {
public:
    NetworkHttpClient();
    ~NetworkHttpClient() override;

    QCoro::Task<std::unique_ptr<HttpResponseStream>> send(HttpRequest request) override;
    void close() override;

    // Where a redirect from `from` to `location` goes; drops from `headers` what another origin
    // must not see. Throws NetworkError for a redirect that leaves https.
    [[nodiscard]] static QUrl redirectTarget(const QUrl& from, const QByteArray& location, HttpHeaders& headers);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

}  // namespace korvel
