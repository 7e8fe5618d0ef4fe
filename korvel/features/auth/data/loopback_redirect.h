#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

class QTcpSocket;

namespace korvel {

// The browser's way back to the app during a sign-in: a small HTTP listener on 127.0.0.1 (never
// on another interface) at a free port. Only a GET of the callback path that carries this
// sign-in's state is the answer; every other request (the browser asking for /favicon.ico,
// another local program, an answer meant for an earlier sign-in) gets "404 Not Found" and
// changes nothing.
class LoopbackRedirect final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackRedirect)

public:
    // Longest request head read from one connection; a longer one is refused.
    static constexpr qsizetype kMaxHead = 16 * 1024;

    // `state` is the value the answer must carry; `donePage` is the text the browser shows once
    // it has come back.
    LoopbackRedirect(QByteArray state, QString donePage, QObject* parent = nullptr);

    // Starts listening on a free port; false when none could be had.
    [[nodiscard]] bool listen();
    void close();
    [[nodiscard]] QHostAddress address() const { return m_server.serverAddress(); }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    // The redirect URI to give the provider: "http://127.0.0.1:<port>/".
    [[nodiscard]] QString callbackUrl() const;

signals:
    // The browser came back with this sign-in's state; `query` holds every item of its query.
    void answered(const QUrlQuery& query);

private:
    void accept();
    void read(QTcpSocket& socket);
    static void reply(QTcpSocket& socket, const QByteArray& status, const QByteArray& html = {});

    QTcpServer m_server;
    QByteArray m_state;
    QString m_donePage;
};

}  // namespace korvel
