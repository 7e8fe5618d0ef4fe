#pragma once

#include "util/http_answer_reader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>

class QAbstractSocket;
class QIODevice;
class QSslSocket;

namespace korvel {

// One HTTP/1.1 request over its own connection whose body streams from a device as the socket
// takes it, in large pieces on the calling thread. Qt's network access hands an upload body to its
// network thread 16 KiB at a time, each piece a round trip between the two threads, which leaves
// a large upload at the mercy of how soon a busy machine wakes each thread. Its signals and
// abort() mirror QNetworkReply's, so the drive's transfer watch serves both.
class StreamedUpload final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StreamedUpload)

public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Sends `lead`, then `body` from where it stands to its end, then `trail`. `body` must be a
    // device of known size (not sequential) and outlive the upload. Starts at once; http and https.
    StreamedUpload(const QUrl& url, const QByteArray& method, const Headers& headers, QByteArray lead,
                   QIODevice& body, QByteArray trail, QObject* parent = nullptr);
    ~StreamedUpload() override;

    // Stops the upload; it finishes without an answer.
    void abort();
    [[nodiscard]] bool isFinished() const { return m_finished; }
    // The answer's status; 0 when none came, and errorString() says why.
    [[nodiscard]] int status() const;
    [[nodiscard]] QByteArray answerBody() const { return m_answer.body(); }
    [[nodiscard]] const QString& errorString() const { return m_error; }

signals:
    // The request's body bytes sent so far, at most every 100 ms and once all are out.
    void uploadProgress(qint64 sent, qint64 total);
    // The answer's head has come.
    void metaDataChanged();
    // Answer body bytes have come; `total` is -1 while not known.
    void downloadProgress(qint64 received, qint64 total);
    void finished();

private:
    void sendHead(const QUrl& url, const QByteArray& method, const Headers& headers);
    void sendMore();
    [[nodiscard]] qint64 unsent() const;
    void noteWritten(qint64 bytes);
    void readAnswer();
    // The connection has ended, cleanly when `error` is empty.
    void connectionEnded(const QString& error);
    void fail(const QString& why);
    void finish();

    QAbstractSocket* m_socket = nullptr;
    QSslSocket* m_tls = nullptr;  // the same socket for https
    QIODevice& m_body;
    QByteArray m_lead;
    QByteArray m_trail;
    QByteArray m_piece;
    qint64 m_bodyLeft = 0;      // bytes of `body` not yet read
    qint64 m_total = 0;         // lead, body and trail
    qint64 m_headBytes = 0;     // the request line and headers, counted out of the progress
    qint64 m_written = 0;       // all request bytes the socket has sent
    bool m_allQueued = false;
    QElapsedTimer m_reported;
    HttpAnswerReader m_answer;
    QString m_error;
    bool m_finished = false;
};

}  // namespace korvel
