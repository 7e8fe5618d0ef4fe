#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QString>

namespace korvel {

// How one TCP connection attempt ended.
struct TcpConnectOutcome {
    bool connected = false;
    // The socket's error text when it did not connect.
    QString error;
    // From the start of the attempt to its outcome.
    qint64 elapsedMs = 0;
};

// Opens a TCP connection to `host` (a name is resolved by the connect) and `port`, closes it at
// once, and says how it went; running out of `limit` is a failure with the socket's time-out text.
QCoro::Task<TcpConnectOutcome> tcpConnect(Clock& clock, QString host, quint16 port, Duration limit);

}  // namespace korvel
