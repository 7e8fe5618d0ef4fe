#include "util/http_answer_reader.h"

#include <QList>

#include <algorithm>

namespace korvel {
namespace {

// A head or a chunk line longer than this is not an answer this client reads.
constexpr qsizetype kLineLimit = 64 * 1024;

}  // namespace

bool HttpAnswerReader::feed(QByteArrayView bytes)
{
    if (m_state == State::failed)
        return false;
    if (m_state == State::done)
        return true;
    m_pending.append(bytes);
    while (m_state == State::head && readHead()) {
    }
    if (m_state != State::head)
        readBody();
    return m_state != State::failed;
}

void HttpAnswerReader::end()
{
    if (m_state == State::untilEnd)
        m_state = State::done;
    else if (m_state != State::done)
        fail(QStringLiteral("the connection ended before the answer did"));
}

bool HttpAnswerReader::readHead()
{
    const qsizetype headEnd = m_pending.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (m_pending.size() > kLineLimit)
            fail(QStringLiteral("the answer's head is too long"));
        return false;
    }
    const QList<QByteArray> lines = m_pending.left(headEnd).split('\n');
    m_pending.remove(0, headEnd + 4);

    const QList<QByteArray> statusLine = lines.front().trimmed().split(' ');
    bool numeric = false;
    const int status = statusLine.size() >= 2 ? statusLine[1].toInt(&numeric) : 0;
    if (!statusLine.front().startsWith("HTTP/1.") || !numeric || status < 100 || status > 599)
        return fail(QStringLiteral("the answer has no HTTP status line"));
    if (status < 200)
        return true;  // an interim answer; the real one follows

    bool chunked = false;
    qint64 length = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return fail(QStringLiteral("the answer has a malformed header line"));
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "transfer-encoding") {
            chunked = value.toLower().endsWith("chunked");
        } else if (name == "content-length") {
            bool valid = false;
            const qint64 announced = value.toLongLong(&valid);
            if (!valid || announced < 0 || (length >= 0 && announced != length))
                return fail(QStringLiteral("the answer has an invalid Content-Length"));
            length = announced;
        }
    }
    m_status = status;
    if (status == 204 || status == 304) {
        m_bodySize = 0;
        m_state = State::done;
    } else if (chunked) {
        m_state = State::chunkSize;
    } else if (length >= 0) {
        m_bodySize = length;
        m_state = length == 0 ? State::done : State::sized;
    } else {
        m_state = State::untilEnd;
    }
    return true;
}

bool HttpAnswerReader::readBody()
{
    while (true) {
        switch (m_state) {
        case State::sized: {
            const qsizetype take = qsizetype(std::min<qint64>(m_bodySize - m_body.size(), m_pending.size()));
            m_body.append(m_pending.constData(), take);
            m_pending.remove(0, take);
            if (m_body.size() == m_bodySize)
                m_state = State::done;
            return true;
        }
        case State::untilEnd:
            m_body.append(m_pending);
            m_pending.clear();
            return true;
        case State::chunkSize: {
            const qsizetype lineEnd = m_pending.indexOf("\r\n");
            if (lineEnd < 0)
                return m_pending.size() <= kLineLimit || fail(QStringLiteral("the answer has a malformed chunk"));
            const qsizetype extension = m_pending.left(lineEnd).indexOf(';');
            const QByteArray digits = m_pending.left(extension < 0 ? lineEnd : extension).trimmed();
            m_pending.remove(0, lineEnd + 2);
            bool valid = false;
            const qint64 size = digits.toLongLong(&valid, 16);
            if (!valid || size < 0)
                return fail(QStringLiteral("the answer has a malformed chunk"));
            m_chunkLeft = size;
            m_state = size == 0 ? State::trailer : State::chunkData;
            break;
        }
        case State::chunkData: {
            const qsizetype take = qsizetype(std::min<qint64>(m_chunkLeft, m_pending.size()));
            m_body.append(m_pending.constData(), take);
            m_pending.remove(0, take);
            m_chunkLeft -= take;
            if (m_chunkLeft > 0)
                return true;
            m_state = State::chunkEnd;
            break;
        }
        case State::chunkEnd:
            if (m_pending.size() < 2)
                return true;
            if (!m_pending.startsWith("\r\n"))
                return fail(QStringLiteral("the answer has a malformed chunk"));
            m_pending.remove(0, 2);
            m_state = State::chunkSize;
            break;
        case State::trailer: {
            const qsizetype lineEnd = m_pending.indexOf("\r\n");
            if (lineEnd < 0)
                return m_pending.size() <= kLineLimit || fail(QStringLiteral("the answer's trailer is too long"));
            m_pending.remove(0, lineEnd + 2);
            if (lineEnd == 0)
                m_state = State::done;
            break;
        }
        default:
            return true;
        }
    }
}

bool HttpAnswerReader::fail(const QString& why)
{
    m_state = State::failed;
    m_error = why;
    return false;
}

}  // namespace korvel
