#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvel {

// Reads one HTTP/1.1 answer from its bytes as they arrive: the status and a body sized by
// Content-Length, sent in chunks, or ended by the connection's end. Interim (1xx) answers are
// passed over.
class HttpAnswerReader final {
public:
    // Takes the next bytes of the connection; false once they break the format (error() says how).
    bool feed(QByteArrayView bytes);
    // The connection has ended: an answer that runs to the connection's end is complete now.
    void end();

    [[nodiscard]] bool hasHead() const { return m_status != 0; }
    [[nodiscard]] bool isComplete() const { return m_state == State::done; }
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const QByteArray& body() const { return m_body; }
    // The body's announced size; -1 when the answer does not say.
    [[nodiscard]] qint64 bodySize() const { return m_bodySize; }
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    enum class State { head, sized, chunkSize, chunkData, chunkEnd, trailer, untilEnd, done, failed };

    bool readHead();
    bool readBody();
    bool fail(const QString& why);

    State m_state = State::head;
    QByteArray m_pending;
    QByteArray m_body;
    int m_status = 0;
    qint64 m_bodySize = -1;
    qint64 m_chunkLeft = 0;
    QString m_error;
};

}  // namespace korvel
