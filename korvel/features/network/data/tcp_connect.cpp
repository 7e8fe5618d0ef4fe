#include "features/network/data/tcp_connect.h"

#include <QCoroSignal>
#include <QTcpSocket>

#include <memory>

namespace korvel {

QCoro::Task<TcpConnectOutcome> tcpConnect(Clock& clock, QString host, quint16 port, Duration limit)
{
    const TimePoint start = clock.now();
    const auto elapsed = [&clock, start] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
    };
    // Deleted later: the socket may still be inside its own signal when the attempt ends.
    std::unique_ptr<QTcpSocket, void (*)(QTcpSocket*)> socket(new QTcpSocket, [](QTcpSocket* s) { s->deleteLater(); });
    bool timedOut = false;
    // Queued, so the attempt never ends (and drops this timer) inside the timer's own callback.
    QTcpSocket* raw = socket.get();
    const auto timer = clock.singleShot(limit, [&timedOut, raw] {
        timedOut = true;
        QMetaObject::invokeMethod(raw, &QAbstractSocket::abort, Qt::QueuedConnection);
    });
    socket->connectToHost(host, port);
    while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
        auto changed = qCoro(raw, &QAbstractSocket::stateChanged);
        co_await std::move(changed);
    }
    if (socket->state() == QAbstractSocket::ConnectedState) {
        TcpConnectOutcome outcome{true, {}, elapsed()};
        socket->abort();
        co_return outcome;
    }
    const QString error = timedOut ? QStringLiteral("Socket operation timed out") : socket->errorString();
    co_return TcpConnectOutcome{false, error, elapsed()};
}

}  // namespace korvel
