#include "single_instance.h"

#include "runner_log.h"

#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace korvel::runner {
namespace {

constexpr int kWaitMs = 2000;
const QByteArray kRaise = QByteArrayLiteral("raise");
// Tokens are short printable words; anything else is not passed on.
constexpr qsizetype kMaxTokenLength = 512;

bool isToken(const QByteArray& token)
{
    return !token.isEmpty() && token.size() <= kMaxTokenLength
        && std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

// "raise", then the token when there is one, on one line.
QByteArray raiseRequest(const QByteArray& token)
{
    return isToken(token) ? kRaise + ' ' + token + '\n' : kRaise + '\n';
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), m_path(std::move(socketPath))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

QString SingleInstance::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/korvel-%1.instance").arg(::getuid());
}

// Runs before the event loop does: the short blocking waits hold up nothing else.
bool SingleInstance::handOver(const QByteArray& request) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    // A socket left by a program that died refuses the connection; one that accepts it belongs to
    // a running instance, which reads the request once its event loop runs.
    socket.write(request);
    return socket.waitForBytesWritten(kWaitMs);
}

SingleInstance::Claim SingleInstance::claim()
{
    const QByteArray request = raiseRequest(qgetenv("XDG_ACTIVATION_TOKEN"));
    if (handOver(request))
        return Claim::handedOver;
    if (m_server.listen(m_path))
        return Claim::first;
    // Another start may have just begun listening; else the socket is a dead program's.
    if (handOver(request))
        return Claim::handedOver;
    QLocalServer::removeServer(m_path);
    if (m_server.listen(m_path))
        return Claim::first;
    qCWarning(lcRunner) << "[instance] cannot listen on" << m_path << ":" << m_server.errorString();
    return Claim::failed;
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QList<QByteArray> words = socket->readLine().trimmed().split(' ');
            socket->disconnectFromServer();
            if (words.first() != kRaise || words.size() > 2 || (words.size() == 2 && !isToken(words.last())))
                return;
            const QString token = words.size() == 2 ? QString::fromLatin1(words.last()) : QString();
            qCInfo(lcRunner) << "[instance] a second start handed over; raising the window"
                             << (token.isEmpty() ? "without an activation token" : "with its activation token");
            Q_EMIT raiseRequested(token);
        });
    }
}

}  // namespace korvel::runner
