#include "http_client.h"

#include <QHttpMultiPart>

namespace korvel {

MultipartBody::MultipartBody(QHttpMultiPart* parts) : m_parts(parts) {}

MultipartBody::~MultipartBody()
{
    if (!m_taken)
        delete m_parts;
}

QHttpMultiPart* MultipartBody::take()
{
    if (m_taken)
        throw std::logic_error("multipart body was already sent");
    m_taken = true;
    return m_parts;
}

QCoro::Task<HttpResponse> HttpClient::request(QByteArray method, QUrl url, HttpHeaders headers, QByteArray body)
{
    HttpRequest buffered{std::move(method), std::move(url), std::move(headers), std::move(body)};
    auto stream = co_await send(std::move(buffered));
    HttpResponse response{stream->status(), stream->headers(), {}};
    response.body = co_await stream->readAll();
    co_return response;
}

}  // namespace korvel
