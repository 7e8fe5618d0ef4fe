#include "features/auth/data/loopback_redirect.h"

#include <QTcpSocket>
#include <QUrl>

namespace korvel {
namespace {

constexpr int kListenAttempts = 5;
constexpr QByteArrayView kHeadEnd("\r\n\r\n");

}  // namespace

LoopbackRedirect::LoopbackRedirect(QByteArray state, QString donePage, QObject* parent)
    : QObject(parent), m_state(std::move(state)), m_donePage(std::move(donePage))
{
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackRedirect::accept);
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
    m_server.close();
}

QString LoopbackRedirect::callbackUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void LoopbackRedirect::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The server owns its sockets: a connection left open goes with it.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(*socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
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
    socket.disconnect(this);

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
