/*
 * Times two reachability checks for a host and port, a plain TCP connect and a DNS question over
 * UDP, and turns either outcome into a result with a message. The TCP check hands all its work to
 * `tcpConnect`. The UDP check is a race: its socket handler and its timer share one exchange
 * object, the first to settle it decides the result, and that call also wakes the waiting
 * coroutine. Its timer starts before the name look-up, so look-up and reply draw on the same
 * limit. Errors found before the wait are returned directly, without going through the exchange.
 */
#include "features/network/data/transport_probes.h"

#include "features/network/data/tcp_connect.h"
#include "util/timeout.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUdpSocket>

#include <coroutine>
#include <memory>

namespace korvel {
namespace {

// Network byte order, high byte first: 0x1234 is appended as 0x12, then 0x34.
void appendBigEndian16(QByteArray& bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xff));
}

// The UDP probe's one result, settled by the first matching datagram, the time limit or a failure.
struct UdpExchange {
    // Empty until the first `settle`; once set it is not replaced.
    std::optional<TransportResult> result;
    // Null until the coroutine really suspends, so settling earlier resumes nothing.
    std::coroutine_handle<> waiter;

    void settle(TransportResult outcome)
    {
        // The timer may still fire after a reply, or a reply may come after the time-out; the
        // later one is dropped here.
        if (result)
            return;
        // Stored before the resume, because the coroutine reads it as soon as it wakes. The handle
        // is cleared first, so it cannot be resumed twice.
        result = std::move(outcome);
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

// Suspends the probe until the exchange is settled. If that has already happened it does not
// suspend at all, since no later `settle` would wake it.
struct SettledAwaiter {
    std::shared_ptr<UdpExchange> exchange;
    bool await_ready() const noexcept { return exchange->result.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) noexcept { exchange->waiter = handle; }
    void await_resume() const noexcept {}
};

// The datagram socket of one probe; deleted later, as it may be inside its own signal.
struct SocketRelease {
    void operator()(QUdpSocket* socket) const
    {
        // Settling from the `readyRead` handler resumes the coroutine, which can finish and
        // release the socket while that handler is still on the stack.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->close();
        socket->deleteLater();
    }
};

}  // namespace

// Writes a 12-byte header, the name as length-prefixed labels, then type and class. For
// "example.com" the name takes 1 + 7 + 1 + 3 + 1 = 13 bytes and the whole query 12 + 13 + 4 = 29.
QByteArray dnsAQuery(quint16 id, const QString& name)
{
    QByteArray bytes;
    appendBigEndian16(bytes, id);
    bytes.append(char(0x01));  // recursion desired
    bytes.append(char(0x00));
    appendBigEndian16(bytes, 1);  // one question
    // The answer, authority and additional counts are zero in a question.
    appendBigEndian16(bytes, 0);
    appendBigEndian16(bytes, 0);
    appendBigEndian16(bytes, 0);
    for (const QString& label : name.split(QLatin1Char('.'))) {
        const QByteArray text = label.toLatin1();
        bytes.append(char(text.size()));
        bytes.append(text);
    }
    // A zero length ends the name.
    bytes.append(char(0x00));
    appendBigEndian16(bytes, 1);  // A
    appendBigEndian16(bytes, 1);  // IN
    return bytes;
}

QString compactTransportError(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QString line = text;
    // White space is collapsed before the length is measured, so a line break or a run of blanks
    // counts as one character.
    line.replace(whiteSpace, QStringLiteral(" "));
    line = line.trimmed();
    // A text of 92 characters stays whole; one of 93 is cut to 89 plus the ellipsis, 90 in all.
    if (line.size() > 92)
        return line.left(89) + QChar(0x2026);
    return line;
}

QCoro::Task<TransportResult> TransportProbes::probeTcp(QString host, quint16 port) const
{
    auto connecting = tcpConnect(m_clock, host, port, kLimit);
    const TcpConnectOutcome outcome = co_await std::move(connecting);
    if (outcome.connected)
        co_return TransportResult{QStringLiteral("TCP"), true,
                                  QStringLiteral("Connected to %1:%2.").arg(host).arg(port), outcome.elapsedMs};
    co_return TransportResult{QStringLiteral("TCP"), false, compactTransportError(outcome.error), outcome.elapsedMs};
}

QCoro::Task<TransportResult> TransportProbes::probeUdpDns(QString host, quint16 port) const
{
    const TimePoint start = m_clock.now();
    Clock& clock = m_clock;
    // Captures the clock and the start but not `this`, because copies of it go into the timer's
    // and the socket's handlers.
    const auto elapsed = [&clock, start] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
    };
    const auto failure = [&](const QString& text) {
        return TransportResult{QStringLiteral("UDP"), false, compactTransportError(text), elapsed()};
    };
    auto exchange = std::make_shared<UdpExchange>();
    const QString noResponse = QStringLiteral("No UDP DNS response from %1:%2 within 4 s.").arg(host).arg(port);
    // Armed before the look-up: if that takes 1.5 s, 2.5 s remain for the reply.
    const auto timer = m_clock.singleShot(kLimit, [exchange, noResponse, elapsed] {
        exchange->settle(TransportResult{QStringLiteral("UDP"), false, noResponse, elapsed()});
    });

    QHostAddress target;
    if (!target.setAddress(host)) {
        // The look-up counts against the probe's limit: a resolver that never answers ends the
        // probe as a silent server does.
        QHostInfo info;
        try {
            // Needs a limit of its own, as the timer above only settles the exchange and cannot
            // wake a coroutine that is waiting for the look-up.
            auto looking = withTimeout(m_lifespan, m_clock, kLimit, m_lookup(host), std::string("name lookup"));
            info = co_await std::move(looking);
        } catch (const TimeoutError&) {
            // Does nothing if the timer got there first; either way a result is present for the
            // next line.
            exchange->settle(TransportResult{QStringLiteral("UDP"), false, noResponse, elapsed()});
            co_return *exchange->result;
        }
        QList<QHostAddress> addresses = info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{};
        if (addresses.isEmpty())
            co_return failure(info.error() == QHostInfo::NoError ? QStringLiteral("No address found for %1").arg(host)
                                                                 : info.errorString());
        // An IPv4 address wins wherever it stands in the list; without one the first address is
        // used.
        const auto v4 = std::find_if(addresses.cbegin(), addresses.cend(), [](const QHostAddress& a) {
            return a.protocol() == QAbstractSocket::IPv4Protocol;
        });
        target = v4 != addresses.cend() ? *v4 : addresses.first();
    }
    // The timer may have fired during the look-up, and then no query should go out.
    if (exchange->result)
        co_return *exchange->result;

    std::unique_ptr<QUdpSocket, SocketRelease> socket(new QUdpSocket);
    // The local address must be of the target's family; port 0 lets the system choose a free one.
    const bool ipv6 = target.protocol() == QAbstractSocket::IPv6Protocol;
    if (!socket->bind(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0))
        co_return failure(socket->errorString());

    // A random id, so that a forged reply has to guess it; a clock-derived one is predictable.
    const QByteArray query = dnsAQuery(quint16(QRandomGenerator::system()->generate()));
    QUdpSocket* raw = socket.get();
    const QString targetPort = QString::number(port);
    QObject::connect(
        raw, &QUdpSocket::readyRead, raw,
        [raw, exchange, query, target, port, targetPort, elapsed] {
            // The result is tested first: `settle` runs the coroutine on at once, so by the next
            // round the socket may already be closed.
            while (!exchange->result && raw->hasPendingDatagrams()) {
                const QNetworkDatagram datagram = raw->receiveDatagram();
                const QByteArray data = datagram.data();
                // A DNS header is 12 bytes and starts with the id; anything shorter or with
                // another id is skipped and the wait goes on.
                if (data.size() < 12 || data.left(2) != query.left(2))
                    continue;
                // Anyone can send a datagram to the probe's port: only the queried server answers.
                if (datagram.senderPort() != port
                    || !datagram.senderAddress().isEqual(target, QHostAddress::ConvertV4MappedToIPv4))
                    continue;
                // The answer count is in bytes 6 and 7, so 0x01 0x02 gives 258. The casts keep
                // bytes above 127 from turning negative. A reply with no answers still counts as
                // success.
                const int answers = quint8(data[6]) * 256 + quint8(data[7]);
                exchange->settle(TransportResult{QStringLiteral("UDP"), true,
                                                 QStringLiteral("Received UDP DNS response from %1:%2, answers=%3.")
                                                     .arg(datagram.senderAddress().toString(), targetPort)
                                                     .arg(answers),
                                                 elapsed()});
            }
        },
        Qt::QueuedConnection);

    if (socket->writeDatagram(query, target, port) < 0)
        co_return failure(socket->errorString());
    SettledAwaiter settled{exchange};
    co_await settled;
    co_return *exchange->result;
}

}  // namespace korvel
