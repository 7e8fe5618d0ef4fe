#include "streamed_upload.h"

#include <QIODevice>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace korvel {
namespace {

// The body is read in pieces of this size and the socket holds at most two of them unsent: a
// piece costs one read, one send and one wake-up, and memory stays flat whatever the file's size.
constexpr qint64 kPieceBytes = 256 << 10;
constexpr qint64 kQueuedBytes = 2 * kPieceBytes;
// As often as Qt reports a transfer's progress.
constexpr qint64 kProgressIntervalMs = 100;

}  // namespace

StreamedUpload::StreamedUpload(const QUrl& url, const QByteArray& method, const Headers& headers, QByteArray lead,
                               QIODevice& body, QByteArray trail, QObject* parent)
    : QObject(parent), m_body(body), m_lead(std::move(lead)), m_trail(std::move(trail)),
      m_bodyLeft(body.isSequential() ? 0 : body.size() - body.pos())
{
    m_total = m_lead.size() + m_bodyLeft + m_trail.size();
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    m_socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    connect(m_socket, &QAbstractSocket::readyRead, this, &StreamedUpload::readAnswer);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &StreamedUpload::noteWritten);
    connect(m_socket, &QAbstractSocket::disconnected, this, [this] { connectionEnded({}); });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        connectionEnded(error == QAbstractSocket::RemoteHostClosedError ? QString() : m_socket->errorString());
    });
    const auto start = [this, url, method, headers] { sendHead(url, method, headers); };
    if (secure) {
        m_tls = static_cast<QSslSocket*>(m_socket);
        connect(m_tls, &QSslSocket::encrypted, this, start);
        // A TLS socket reports plain bytes as written once it has encrypted them; what waits
        // beneath is counted and drained here.
        connect(m_tls, &QSslSocket::encryptedBytesWritten, this, &StreamedUpload::sendMore);
        m_tls->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, start);
        m_socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

StreamedUpload::~StreamedUpload()
{
    // The socket goes with this object and must not call back into it on its way out.
    m_socket->disconnect(this);
}

int StreamedUpload::status() const
{
    return m_error.isEmpty() && m_answer.isComplete() ? m_answer.status() : 0;
}

void StreamedUpload::abort()
{
    fail(QStringLiteral("Operation canceled"));
}

void StreamedUpload::sendHead(const QUrl& url, const QByteArray& method, const Headers& headers)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(m_total) + "\r\nConnection: close\r\n\r\n";
    m_headBytes = head.size();
    m_socket->write(head + m_lead);
    sendMore();
}

void StreamedUpload::sendMore()
{
    // A TLS socket reports the handshake's bytes as written too; the body waits for the head.
    if (m_headBytes == 0)
        return;
    while (!m_allQueued && !m_finished && unsent() < kQueuedBytes) {
        if (m_bodyLeft == 0) {
            m_socket->write(m_trail);
            m_allQueued = true;
            return;
        }
        m_piece.resize(qsizetype(std::min(kPieceBytes, m_bodyLeft)));
        const qint64 read = m_body.read(m_piece.data(), m_piece.size());
        if (read <= 0) {
            fail(read < 0 ? QStringLiteral("the file could not be read: ") + m_body.errorString()
                          : QStringLiteral("the file ended before its size"));
            return;
        }
        m_bodyLeft -= read;
        m_socket->write(m_piece.constData(), read);
    }
}

qint64 StreamedUpload::unsent() const
{
    return m_socket->bytesToWrite() + (m_tls ? m_tls->encryptedBytesToWrite() : 0);
}

void StreamedUpload::noteWritten(qint64 bytes)
{
    m_written += bytes;
    const qint64 sent = std::clamp(m_written - m_headBytes, qint64(0), m_total);
    if (sent == m_total || !m_reported.isValid() || m_reported.elapsed() >= kProgressIntervalMs) {
        m_reported.start();
        emit uploadProgress(sent, m_total);
    }
    sendMore();
}

void StreamedUpload::readAnswer()
{
    const bool hadHead = m_answer.hasHead();
    if (!m_answer.feed(m_socket->readAll())) {
        fail(QStringLiteral("invalid answer: ") + m_answer.error());
        return;
    }
    if (!m_answer.hasHead())
        return;
    if (!hadHead)
        emit metaDataChanged();
    emit downloadProgress(m_answer.body().size(), m_answer.bodySize());
    if (m_answer.isComplete())
        finish();
}

void StreamedUpload::connectionEnded(const QString& error)
{
    if (m_finished)
        return;
    // A server may answer before the body is in and close; its answer still counts.
    if (m_socket->bytesAvailable() > 0) {
        readAnswer();
        if (m_finished)
            return;
    }
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    m_answer.end();
    if (m_answer.isComplete())
        finish();
    else
        fail(m_answer.hasHead() ? m_answer.error() : QStringLiteral("the connection closed without an answer"));
}

void StreamedUpload::fail(const QString& why)
{
    if (m_finished)
        return;
    m_error = why;
    finish();
}

void StreamedUpload::finish()
{
    m_finished = true;
    m_socket->disconnect(this);
    m_socket->abort();
    emit finished();
}

}  // namespace korvel
