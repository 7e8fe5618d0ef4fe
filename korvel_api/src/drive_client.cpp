#include "drive_client.h"

#include "errors.h"
#include "util/timeout.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace korvel {
namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, ReplyDeleter>;

// A quoted multipart header parameter, as browsers write it: a backslash and a quote are escaped
// with a backslash, so a name can neither end the parameter early nor lose its backslashes. A line
// break (or NUL), which no quoting carries inside a header, is refused.
QByteArray quotedParameter(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    if (bytes.contains('\r') || bytes.contains('\n') || bytes.contains('\0'))
        throw UploadNameRefused();
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

// Transfer hosts are many and unrelated: a cookie one of them sets is never sent to another, nor
// to itself later.
class NoCookies final : public QNetworkCookieJar {
public:
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

int httpStatus(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

Problem transferProblem(const QString& titlePrefix, int status, const char* code,
                        std::optional<QString> detail = std::nullopt)
{
    Problem problem = Problem::fallback(status, std::move(detail));
    problem.title = titlePrefix + QString::number(status);
    problem.code = QLatin1String(code);
    return problem;
}

std::exception_ptr networkFailure(const QNetworkReply& reply)
{
    return std::make_exception_ptr(NetworkError(reply.errorString().toStdString()));
}

// The upload answer's most specific message: the first field detail, else the error message.
std::optional<QString> uploadErrorMessage(const QByteArray& body)
{
    Json parsed;
    try {
        parsed = json::parse(body);
    } catch (const Json::parse_error&) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    const auto error = parsed.find("error");
    if (error == parsed.end() || !error->is_object())
        return std::nullopt;
    const auto details = error->find("details");
    if (details != error->end() && details->is_object() && !details->empty()) {
        const Json& first = details->begin().value();
        if (first.is_array() && !first.empty())
            return json::textForm(first.front());
        return json::textForm(first);
    }
    const auto message = error->find("message");
    if (message != error->end() && message->is_string())
        return json::toQString(message->get<std::string>());
    return std::nullopt;
}

constexpr qint64 kReadBufferBytes = 8 << 20;

}  // namespace

void TransferControl::cancel()
{
    m_cancelled = true;
    if (m_abort)
        m_abort();
}

void TransferControl::report(qint64 done, qint64 total) const
{
    if (m_onProgress)
        m_onProgress(done, total);
}

DriveTransfer::DriveTransfer(Clock& clock, QStringList allowedSchemes, Duration idleTimeout)
    : m_clock(clock), m_allowedSchemes(std::move(allowedSchemes)), m_idleTimeout(idleTimeout),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setCookieJar(new NoCookies);
}

DriveTransfer::~DriveTransfer() = default;

QUrl DriveTransfer::checkedUrl(const QString& text, const char* purpose) const
{
    const QUrl url(text, QUrl::StrictMode);
    // The signed URL is a credential of its own: the messages name only its scheme.
    if (!url.isValid() || url.host().isEmpty())
        throw KorvelTransportException(QLatin1String(purpose) + QStringLiteral(" refused: not an absolute URL"));
    if (!m_allowedSchemes.contains(url.scheme(), Qt::CaseInsensitive)) {
        throw KorvelTransportException(QLatin1String(purpose)
                                       + QStringLiteral(" refused: scheme \"%1\" is not allowed").arg(url.scheme()));
    }
    return url;
}

QCoro::Task<bool> DriveTransfer::finishOrStall(QNetworkReply* reply, TransferControl* control)
{
    struct Watch {
        bool stalled = false;
        std::unique_ptr<TimerHandle> deadline;
    };
    auto watch = std::make_shared<Watch>();
    QPointer<QNetworkReply> guarded(reply);
    std::weak_ptr<Watch> weakWatch = watch;
    auto arm = [this, watch, weakWatch, guarded] {
        watch->deadline = m_clock.singleShot(m_idleTimeout, [weakWatch, guarded] {
            if (!guarded)
                return;
            // Aborting from the event loop, not from inside the timer callback, keeps the
            // waiting coroutine from resuming under the clock's feet.
            QMetaObject::invokeMethod(
                guarded.data(),
                [weakWatch, guarded] {
                    const auto stalledWatch = weakWatch.lock();
                    if (stalledWatch && guarded && !guarded->isFinished()) {
                        stalledWatch->stalled = true;
                        guarded->abort();
                    }
                },
                Qt::QueuedConnection);
        });
    };
    arm();
    QObject progress;
    QObject::connect(reply, &QNetworkReply::uploadProgress, &progress, arm);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &progress, arm);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &progress, arm);
    if (control) {
        // Qt ends some transfers with a (0, 0) report, which would read as starting over.
        const auto report = [control](qint64 done, qint64 total) {
            if (done != 0 || total != 0)
                control->report(done, total);
        };
        if (reply->operation() == QNetworkAccessManager::GetOperation)
            QObject::connect(reply, &QNetworkReply::downloadProgress, &progress, report);
        else
            QObject::connect(reply, &QNetworkReply::uploadProgress, &progress, report);
        // Like a stall, the cancel aborts from the event loop.
        control->m_abort = [guarded] {
            QMetaObject::invokeMethod(
                guarded.data(),
                [guarded] {
                    if (guarded && !guarded->isFinished())
                        guarded->abort();
                },
                Qt::QueuedConnection);
        };
    }
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    if (control)
        control->m_abort = nullptr;
    watch->deadline.reset();
    co_return watch->stalled;
}

QCoro::Task<> DriveTransfer::upload(UploadTicket ticket, QByteArray bytes, QString fileName)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    co_await upload(std::move(ticket), std::move(buffer), std::move(fileName));
}

QCoro::Task<> DriveTransfer::upload(UploadTicket ticket, std::unique_ptr<QIODevice> body, QString fileName,
                                    std::shared_ptr<TransferControl> control)
{
    const QUrl url = checkedUrl(ticket.uploadUrl, "upload");
    const QByteArray method = ticket.method.toUpper().toLatin1();
    if (method != "POST" && method != "PUT")
        throw KorvelTransportException(
            QStringLiteral("upload refused: method \"%1\" is not POST or PUT").arg(ticket.method));
    if (control && control->isCancelled())
        throw TransferCancelled();

    const QByteArray disposition =
        "form-data; name=" + quotedParameter(ticket.field) + "; filename=" + quotedParameter(fileName);

    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
    part.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    part.setBodyDevice(body.get());
    body.release()->setParent(form);
    form->append(part);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // Only reads follow redirects; for an upload the redirect status is the answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    ReplyPtr reply(method == "PUT" ? m_network->put(request, form) : m_network->post(request, form));
    form->setParent(reply.get());

    const bool stalled = co_await finishOrStall(reply.get(), control.get());
    if (control && control->isCancelled())
        throw TransferCancelled();
    if (stalled)
        throw KorvelTransportException("timeout uploading", std::make_exception_ptr(TimeoutError("upload stalled")));
    const int status = httpStatus(*reply);
    if (status == 0)
        throw KorvelTransportException("network error uploading", networkFailure(*reply));
    if (status < 200 || status > 299) {
        throw KorvelApiException(
            transferProblem("upload HTTP ", status, "drive.upload_failed", uploadErrorMessage(reply->readAll())));
    }
}

QCoro::Task<QByteArray> DriveTransfer::download(QString urlText)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    static_cast<void>(co_await download(std::move(urlText), buffer));
    co_return buffer.data();
}

QCoro::Task<qint64> DriveTransfer::download(QString urlText, QIODevice& sink, std::shared_ptr<TransferControl> control)
{
    const QUrl url = checkedUrl(urlText, "download");
    if (control && control->isCancelled())
        throw TransferCancelled();
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    ReplyPtr reply(m_network->get(request));
    // Bounds what the socket may buffer ahead of the sink, so memory stays flat whatever the size.
    reply->setReadBufferSize(kReadBufferBytes);

    qint64 written = 0;
    bool writeFailed = false;
    // Only a success body reaches the sink; an error answer's body is dropped.
    auto drain = [&sink, &written, &writeFailed, raw = reply.get()] {
        const int status = httpStatus(*raw);
        if (writeFailed || status < 200 || status > 299)
            return;
        while (raw->bytesAvailable() > 0) {
            const QByteArray chunk = raw->read(kReadBufferBytes);
            if (sink.write(chunk) != chunk.size()) {
                writeFailed = true;
                QMetaObject::invokeMethod(
                    raw, [raw] { raw->abort(); }, Qt::QueuedConnection);
                return;
            }
            written += chunk.size();
        }
    };
    QObject draining;
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &draining, drain);

    const bool stalled = co_await finishOrStall(reply.get(), control.get());
    drain();
    if (control && control->isCancelled())
        throw TransferCancelled();
    if (stalled)
        throw KorvelTransportException("timeout downloading",
                                       std::make_exception_ptr(TimeoutError("download stalled")));
    if (writeFailed) {
        throw KorvelTransportException(
            "network error downloading",
            std::make_exception_ptr(std::runtime_error("cannot write the downloaded bytes")));
    }
    const int status = httpStatus(*reply);
    if (status == 0)
        throw KorvelTransportException("network error downloading", networkFailure(*reply));
    if (status < 200 || status > 299)
        throw KorvelApiException(transferProblem("download HTTP ", status, "drive.download_failed"));
    if (reply->error() != QNetworkReply::NoError)
        throw KorvelTransportException("network error downloading", networkFailure(*reply));
    co_return written;
}

DriveClient::DriveClient(QUrl baseUrl, HttpClient& http, Clock& clock, QStringList transferSchemes)
    : m_api(ServiceProfile::drive, std::move(baseUrl), http, clock),
      m_transfer(std::make_unique<DriveTransfer>(clock, std::move(transferSchemes)))
{
}

DriveClient::~DriveClient() = default;

QCoro::Task<std::vector<Volume>> DriveClient::volumes(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/drive/volumes"), token);
    co_return envelope::listOf<Volume>(answer);
}

QCoro::Task<Volume> DriveClient::createVolume(QString token, QString name, qint64 quotaBytes) const
{
    Json body = Json::object();
    body["name"] = json::toStd(name);
    body["quota_bytes"] = quotaBytes;
    body["kind"] = "managed";
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/drive/volumes"), token, std::move(body));
    co_return Volume::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<> DriveClient::deleteVolume(QString token, qint64 id) const
{
    const QUrl url = m_api.endpoint("/me/drive/volumes/" + ServiceRequester::segment(QString::number(id)));
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

QCoro::Task<std::vector<DriveFile>> DriveClient::files(QString token, qint64 volumeId) const
{
    const QUrl url = m_api.endpoint("/me/drive/files", QueryItems{{"volume_id", QString::number(volumeId)}});
    const Json answer = co_await m_api.send("GET", url, token);
    co_return envelope::listOf<DriveFile>(answer);
}

QCoro::Task<> DriveClient::deleteFile(QString token, qint64 id) const
{
    const QUrl url = m_api.endpoint("/me/drive/files/" + ServiceRequester::segment(QString::number(id)));
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

QCoro::Task<UploadTicket> DriveClient::uploadUrl(QString token, qint64 volumeId) const
{
    Json body = Json::object();
    body["volume_id"] = volumeId;
    body["path"] = "/";
    const Json answer =
        co_await m_api.send("POST", m_api.endpoint("/me/drive/files/upload-url"), token, std::move(body));
    co_return UploadTicket::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<> DriveClient::uploadBytes(UploadTicket ticket, QByteArray bytes, QString fileName) const
{
    co_await m_transfer->upload(std::move(ticket), std::move(bytes), std::move(fileName));
}

QCoro::Task<> DriveClient::uploadFrom(UploadTicket ticket, std::unique_ptr<QIODevice> body, QString fileName,
                                      std::shared_ptr<TransferControl> control) const
{
    co_await m_transfer->upload(std::move(ticket), std::move(body), std::move(fileName), std::move(control));
}

QCoro::Task<DownloadTicket> DriveClient::downloadUrl(QString token, qint64 fileId) const
{
    const QUrl url =
        m_api.endpoint("/me/drive/files/" + ServiceRequester::segment(QString::number(fileId)) + "/download-url");
    const Json answer = co_await m_api.send("GET", url, token);
    co_return DownloadTicket::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<QByteArray> DriveClient::downloadBytes(QString url) const
{
    co_return co_await m_transfer->download(std::move(url));
}

QCoro::Task<qint64> DriveClient::downloadInto(QString url, QIODevice& sink,
                                              std::shared_ptr<TransferControl> control) const
{
    co_return co_await m_transfer->download(std::move(url), sink, std::move(control));
}

QCoro::Task<ShareResult> DriveClient::createShare(QString token, qint64 fileId) const
{
    Json body = Json::object();
    body["file_id"] = fileId;
    body["days"] = 7;
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/drive/shares"), token, std::move(body));
    co_return ShareResult::fromJson(envelope::requiredDataObject(answer));
}

}  // namespace korvel
