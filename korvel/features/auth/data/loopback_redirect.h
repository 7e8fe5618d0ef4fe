#pragma once

#include "util/clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <chrono>
#include <list>
#include <memory>

class QSocketNotifier;
class QTcpSocket;

namespace korvel {

// The browser's way back to the app during a sign-in: a small HTTP listener on 127.0.0.1 (never
// on another interface) at a free port. Only a GET of the callback path that carries this
// sign-in's state is the answer; every other request (the browser asking for /favicon.ico,
// another local program, an answer meant for an earlier sign-in) gets "404 Not Found" and
// changes nothing.
//
// Any local program can connect, so none can hold it up: each connection has kRequestLimit for
// its whole exchange, at most kMaxConnections are held (a new one closes the oldest idle one), and
// when a connection cannot be taken because the process is out of file descriptors, the oldest
// idle one is closed to make room; with none held, the listener pauses before it tries again
// instead of retrying at once.
//
// It accepts on its own socket rather than through QTcpServer: once an accept has found the queue
// empty, QTcpServer reads every later failure, running out of descriptors too, as that same
// passing one, and then retries at once for as long as the failure lasts.
class LoopbackRedirect final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackRedirect)

public:
    // Longest request head read from one connection; a longer one is refused.
    static constexpr qsizetype kMaxHead = 16 * 1024;
    // How long one connection may stay open, from its accept to its close.
    static constexpr Duration kRequestLimit = std::chrono::seconds(10);
    // Most connections held at once; a browser opens a few, and ones beyond are stale or hostile.
    static constexpr int kMaxConnections = 16;
    // The pause after a failed accept with no connection to close; it doubles with each failure in
    // a row, up to kMaxAcceptPause.
    static constexpr Duration kAcceptPause = std::chrono::milliseconds(100);
    static constexpr Duration kMaxAcceptPause = std::chrono::seconds(2);

    // `state` is the value the answer must carry; `donePage` is the text the browser shows once
    // it has come back; `clock` times the connections and the pauses.
    LoopbackRedirect(QByteArray state, QString donePage, Clock& clock, QObject* parent = nullptr);
    ~LoopbackRedirect() override;

    // Starts listening on a free port; false when none could be had.
    [[nodiscard]] bool listen();
    void close();
    [[nodiscard]] QHostAddress address() const { return m_address; }
    [[nodiscard]] quint16 port() const { return m_port; }
    // The redirect URI to give the provider: "http://127.0.0.1:<port>/".
    [[nodiscard]] QString callbackUrl() const;
    // The connections held now.
    [[nodiscard]] int connections() const { return int(m_connections.size()); }

signals:
    // The browser came back with this sign-in's state; `query` holds every item of its query.
    void answered(const QUrlQuery& query);

private:
    struct Connection {
        QTcpSocket* socket;
        std::unique_ptr<TimerHandle> deadline;
        // Its request has come and its answer is on the way.
        bool answered = false;
    };

    void accept();
    [[nodiscard]] bool connectionWaiting() const;
    void pauseAccepting();
    // Closes the oldest connection still waiting for its request, else the oldest one.
    void dropOldest();
    void drop(QTcpSocket* socket);
    void forget(QTcpSocket* socket);
    void read(QTcpSocket& socket);
    static void reply(QTcpSocket& socket, const QByteArray& status, const QByteArray& html = {});

    int m_listener = -1;
    std::unique_ptr<QSocketNotifier> m_incoming;
    QHostAddress m_address;
    quint16 m_port = 0;
    QByteArray m_state;
    QString m_donePage;
    Clock& m_clock;
    // Oldest first.
    std::list<Connection> m_connections;
    Duration m_acceptPause = kAcceptPause;
    std::unique_ptr<TimerHandle> m_resume;
};

}  // namespace korvel
