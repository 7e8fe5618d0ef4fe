#include "desktop/private_files.h"

#include "vpn_errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel::vpn {
namespace {

[[noreturn]] void failWith(const QString& what, const QString& path, int error)
{
    throw FileException(what + QStringLiteral(" ") + path + QStringLiteral(": ")
                        + QString::fromLocal8Bit(std::strerror(error)));
}

}  // namespace

QString defaultMihomoWorkFolder()
{
    // The runtime location is the user's own 0700 directory (XDG_RUNTIME_DIR, or a private fallback
    // that Qt creates), unlike the shared temporary directory.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/korvel-mihomo");
}

void ensurePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        failWith(QStringLiteral("cannot create folder"), info.absolutePath(), errno);
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        failWith(QStringLiteral("cannot create folder"), path, errno);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0)
        failWith(QStringLiteral("cannot inspect folder"), path, errno);
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        throw FileException(QStringLiteral("refusing work folder not owned by this user: ") + path);
    if ((status.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        failWith(QStringLiteral("cannot protect folder"), path, errno);
}

void writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QString temporary =
        path + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".tmp");
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    const int fd = ::open(nativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        failWith(QStringLiteral("cannot create"), temporary, errno);
    qsizetype written = 0;
    int error = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        written += n;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(nativeTemporary.constData(), QFile::encodeName(path).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(nativeTemporary.constData());
        failWith(QStringLiteral("cannot write"), path, error);
    }
}

}  // namespace korvel::vpn
