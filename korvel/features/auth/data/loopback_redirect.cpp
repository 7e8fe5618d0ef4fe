#include "features/auth/data/loopback_redirect.h"

#include <QSocketNotifier>
#include <QTcpSocket>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvel {
namespace {

constexpr int kListenAttempts = 5;
constexpr int kListenBacklog = 50;
constexpr QByteArrayView kHeadEnd("\r\n\r\n");

}  // namespace

LoopbackRedirect::LoopbackRedirect(QByteArray state, QString donePage, Clock& clock, QObject* parent)
    : QObject(parent), m_state(std::move(state)), m_donePage(std::move(donePage)), m_clock(clock)
{
}

LoopbackRedirect::~LoopbackRedirect()
{
    close();
    // The sockets go with this object's QObject part, after its members are gone: they must not
    // call back.
    for (const Connection& connection : m_connections)
        connection.socket->disconnect(this);
}

bool LoopbackRedirect::listen()
{
    // Two programs picking a free port at once can be handed the same one, and then the second
    // cannot listen; another pick almost always succeeds.
    for (int attempt = 0; attempt < kListenAttempts && m_listener < 0; ++attempt) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, kListenBacklog) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener);
            continue;
        }
        m_listener = listener;
        m_address = QHostAddress(QHostAddress::LocalHost);
        m_port = ntohs(address.sin_port);
    }
    if (m_listener < 0)
        return false;
    m_incoming = std::make_unique<QSocketNotifier>(m_listener, QSocketNotifier::Read);
    connect(m_incoming.get(), &QSocketNotifier::activated, this, &LoopbackRedirect::accept);
    return true;
}

void LoopbackRedirect::close()
{
    m_resume.reset();
    m_incoming.reset();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

QString LoopbackRedirect::callbackUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void LoopbackRedirect::accept()
{
    // At most kMaxConnections at a time, so that the ones just taken read their requests before
    // more arrivals can push them out.
    for (int taken = 0; taken < kMaxConnections;) {
        const int descriptor = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EMFILE || errno == ENFILE) {
                // Taking a descriptor comes first, so an empty queue fails this way too.
                if (!connectionWaiting())
                    return;
                // The oldest idle connection gives back its descriptor, so that idle connections
                // cannot keep the browser's answer in the queue until their time runs out.
                if (!m_connections.empty()) {
                    dropOldest();
                    continue;
                }
            }
            pauseAccepting();
            return;
        }
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        ++taken;
        m_acceptPause = kAcceptPause;
        if (connections() >= kMaxConnections)
            dropOldest();
        m_connections.push_back({socket, m_clock.singleShot(kRequestLimit, [this, socket] { drop(socket); })});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(*socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool LoopbackRedirect::connectionWaiting() const
{
    pollfd listener{m_listener, POLLIN, 0};
    return ::poll(&listener, 1, 0) == 1 && (listener.revents & POLLIN) != 0;
}

void LoopbackRedirect::pauseAccepting()
{
    // Nothing of ours to give back (or another failure that the next try would meet at once): try
    // again after a pause that grows while the failures last.
    m_incoming->setEnabled(false);
    m_resume = m_clock.singleShot(m_acceptPause, [this] { m_incoming->setEnabled(true); });
    m_acceptPause = std::min(m_acceptPause * 2, kMaxAcceptPause);
}

void LoopbackRedirect::dropOldest()
{
    // One that has its request and is sending its answer is left to finish.
    const auto idle = std::find_if(m_connections.begin(), m_connections.end(),
                                   [](const Connection& connection) { return !connection.answered; });
    drop((idle != m_connections.end() ? *idle : m_connections.front()).socket);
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
    for (Connection& connection : m_connections) {
        if (connection.socket == &socket)
            connection.answered = true;
    }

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
