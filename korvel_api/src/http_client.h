#pragma once

#include "util/timeout.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QUrl>

#include <memory>
#include <stdexcept>

class QHttpMultiPart;

namespace korvel {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// A multipart upload body. It can be handed to a client once: the upload consumes it.
class MultipartBody final {
public:
    // Takes ownership of `parts`.
    explicit MultipartBody(QHttpMultiPart* parts);
    ~MultipartBody();
    MultipartBody(const MultipartBody&) = delete;
    MultipartBody& operator=(const MultipartBody&) = delete;

    // The parts for the one upload; throws std::logic_error when already taken.
    [[nodiscard]] QHttpMultiPart* take();

private:
    QHttpMultiPart* m_parts;
    bool m_taken = false;
};

struct HttpRequest {
    QByteArray method;
    QUrl url;
    HttpHeaders headers;
    // A buffered request holds its whole body here; an upload sets `multipart` instead.
    QByteArray body;
    std::shared_ptr<MultipartBody> multipart;
    bool persistentConnection = true;
    // At most this many redirects are followed; the Authorization header only follows to the
    // same origin.
    int maxRedirects = 5;

    [[nodiscard]] bool isBuffered() const { return !multipart; }
};

// A response whose head has arrived; the body is read separately.
class HttpResponseStream {
public:
    virtual ~HttpResponseStream() = default;
    [[nodiscard]] virtual int status() const = 0;
    [[nodiscard]] virtual const HttpHeaders& headers() const = 0;
    // The whole body; throws NetworkError when the connection fails before it ends.
    virtual QCoro::Task<QByteArray> readAll() = 0;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray body;
};

// The network failed: socket error, TLS handshake, or the HTTP client's own failure (too many
// redirects, protocol error). Distinct from errors the request itself raises.
class NetworkError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The HTTP client seam. `send` completes when the response head arrives; any HTTP status is an
// answer. Failures: NetworkError, TimeoutError, or what the request itself raises.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual QCoro::Task<std::unique_ptr<HttpResponseStream>> send(HttpRequest request) = 0;
    virtual void close() = 0;

    // A buffered request, sent and read to the end of its body.
    QCoro::Task<HttpResponse> request(QByteArray method, QUrl url, HttpHeaders headers, QByteArray body = {});
};

}  // namespace korvel
