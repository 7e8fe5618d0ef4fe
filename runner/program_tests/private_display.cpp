#include "private_display.h"

#include <QDir>
#include <QFile>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::runner {
namespace {

// Display numbers the tests take, above those a desktop and its remote sessions use.
constexpr int kFirstNumber = 120;
constexpr int kNumbers = 200;

// The folder of this user's display locks: shared by every test program the user runs, closed to
// others (whose servers the display's own lock keeps apart).
QString lockFolder()
{
    return QDir::temp().filePath(QStringLiteral("korvel-displays-%1").arg(::getuid()));
}

// Whether a client can connect to `name` and read its setup.
bool acceptsAClient(const QString& name)
{
    xcb_connection_t* connection = xcb_connect(name.toLatin1().constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0 && xcb_get_setup(connection) != nullptr;
    xcb_disconnect(connection);
    return connected;
}

}  // namespace

PrivateDisplay::PrivateDisplay(const QProcessEnvironment& environment, const QStringList& arguments)
{
    const QString folder = lockFolder();
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        m_problem = QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    for (int number = kFirstNumber; number < kFirstNumber + kNumbers; ++number) {
        const QByteArray path = QFile::encodeName(QStringLiteral("%1/%2.lock").arg(folder).arg(number));
        m_lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_lock < 0) {
            m_problem = QStringLiteral("cannot open %1: %2")
                            .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        if (::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
            release();
            continue;
        }
        const QString name = QStringLiteral(":%1").arg(number);
        // -displayfd with a number given writes it once the server listens; a number whose lock
        // another server holds ends this one at once, with nothing written.
        m_server = std::make_unique<DesktopHelper>(QStringLiteral("Xvfb"),
                                                   QStringList{name, QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                               QStringLiteral("-ac")}
                                                       + arguments,
                                                   environment);
        if (!m_server->started()) {
            m_problem = QStringLiteral("Xvfb does not start");
            release();
            return;
        }
        const QByteArray said = m_server->lineWhere([](const QByteArray& line) { return !line.isEmpty(); });
        if (said == QByteArray::number(number) && acceptsAClient(name)) {
            m_name = name;
            m_problem.clear();
            return;
        }
        m_problem = QStringLiteral("Xvfb on %1: %2").arg(name, QString::fromLocal8Bit(m_server->errors()));
        release();
    }
}

std::string PrivateDisplay::state() const
{
    if (!m_server)
        return "no server";
    return (m_server->running() ? "its server runs; " : "its server has ended; ") + m_server->errors().toStdString();
}

PrivateDisplay::~PrivateDisplay()
{
    release();
}

void PrivateDisplay::release()
{
    // The server has ended, been reaped and removed its sockets before its number is free again.
    m_server.reset();
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

}  // namespace korvel::runner
