#include "features/auth/data/loopback_redirect.h"

#include <QTcpSocket>
#include <QUrl>

#include <algorithm>

namespace korvel {
namespace {

constexpr int kListenAttempts = 5;
constexpr QByteArrayView kHeadEnd("\r\n\r\n");

}  // namespace

LoopbackRedirect::LoopbackRedirect(QByteArray state, QString donePage, Clock& clock, QObject* parent)
    : QObject(parent), m_state(std::move(state)), m_donePage(std::move(donePage)), m_clock(clock)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackRedirect::accept);
    connect(&m_server, &QTcpServer::acceptError, this, &LoopbackRedirect::pauseAccepting);
}

LoopbackRedirect::~LoopbackRedirect()
{
    // The server takes its sockets along after this object's members are gone: they must not
    // call back.
    for (const Connection& connection : m_connections)
        connection.socket->disconnect(this);
}

bool LoopbackRedirect::listen()
{
    // Two programs picking a free port at once can be handed the same one, and then the second
    // cannot listen; another pick almost always succeeds.
    for (int attempt = 0; attempt < kListenAttempts && !m_server.isListening(); ++attempt)
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
    return m_server.isListening();
}

void LoopbackRedirect::close()
{
    m_resume.reset();
    m_server.close();
}

QString LoopbackRedirect::callbackUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void LoopbackRedirect::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_acceptPause = kAcceptPause;
        if (connections() >= kMaxConnections)
            drop(m_connections.front().socket);
        m_connections.push_back({socket, m_clock.singleShot(kRequestLimit, [this, socket] { drop(socket); })});
        // The server owns its sockets: a connection left open goes with it.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(*socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackRedirect::pauseAccepting()
{
    // Out of descriptors (or another failure that the next try would meet at once): Qt stops
    // accepting for good, so try again after a pause that grows while the failures last.
    m_server.pauseAccepting();
    m_resume = m_clock.singleShot(m_acceptPause, [this] { m_server.resumeAccepting(); });
    m_acceptPause = std::min(m_acceptPause * 2, kMaxAcceptPause);
}

void LoopbackRedirect::drop(QTcpSocket* socket)
{
    forget(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void LoopbackRedirect::forget(QTcpSocket* socket)
{
    std::erase_if(m_connections, [socket](const Connection& connection) { return connection.socket == socket; });
}

void LoopbackRedirect::read(QTcpSocket& socket)
{
    const QByteArray head = socket.peek(kMaxHead + 1);
    const qsizetype end = head.indexOf(kHeadEnd);
    if (end < 0) {
        if (head.size() > kMaxHead)
            reply(socket, "431 Request Header Fields Too Large");
        return;
    }
    socket.read(end + kHeadEnd.size());
    disconnect(&socket, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/")) {
        reply(socket, "400 Bad Request");
        return;
    }
    const QUrl target = QUrl::fromEncoded(requestLine[1], QUrl::StrictMode);
    const QUrlQuery query(target);
    const bool answer = requestLine[0] == "GET" && target.isValid() && target.isRelative()
        && target.path() == QLatin1String("/")
        && query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1() == m_state;
    if (!answer) {
        reply(socket, "404 Not Found");
        return;
    }
    reply(socket, "200 OK",
          "<!doctype html><html><head><meta charset=\"utf-8\"><title>Korvel</title></head><body><p>"
              + m_donePage.toHtmlEscaped().toUtf8() + "</p></body></html>");
    emit answered(query);
}

void LoopbackRedirect::reply(QTcpSocket& socket, const QByteArray& status, const QByteArray& html)
{
    socket.write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(html.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + html);
    socket.disconnectFromHost();
}

}  // namespace korvel
