#include "features/drive/data/drive_download_folder.h"

#include <QDir>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvel {
namespace {

[[noreturn]] void failWith(const QString& what, int error)
{
    throw DriveSaveError((what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))).toStdString());
}

}  // namespace

std::optional<QString> cleanDownloadName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..") || last.contains(QChar(0)))
        return std::nullopt;
    return last;
}

void DriveDownloadFolder::ensure() const
{
    const QByteArray folder = QFile::encodeName(m_path);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        failWith(QStringLiteral("cannot create the download folder"), errno);
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        failWith(QStringLiteral("cannot inspect the download folder"), errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        throw DriveSaveError("the download folder is not a folder of this user");
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.constData(), 0700) != 0)
        failWith(QStringLiteral("cannot make the download folder private"), errno);
}

PartialDownload DriveDownloadFolder::createPartial(const QString& cleanName) const
{
    ensure();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString partial = m_path + QLatin1Char('/') + QLatin1Char('.') + cleanName + QStringLiteral(".part-")
            + QString::number(QRandomGenerator::system()->generate64(), 36);
        const int fd =
            ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            failWith(QStringLiteral("cannot create the downloaded file"), errno);
        }
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(QFile::encodeName(partial).constData());
            throw DriveSaveError("cannot open the downloaded file");
        }
        return PartialDownload{std::move(file), partial};
    }
    throw DriveSaveError("cannot create the downloaded file: no free name");
}

QString DriveDownloadFolder::commit(PartialDownload& partial, const QString& cleanName) const
{
    const QString finalPath = m_path + QLatin1Char('/') + cleanName;
    if (!partial.file->flush())
        throw DriveSaveError("cannot write the downloaded file");
    partial.file->close();
    if (::rename(QFile::encodeName(partial.path).constData(), QFile::encodeName(finalPath).constData()) != 0)
        failWith(QStringLiteral("cannot save the downloaded file"), errno);
    return finalPath;
}

void DriveDownloadFolder::discard(PartialDownload& partial)
{
    partial.file->close();
    ::unlink(QFile::encodeName(partial.path).constData());
}

}  // namespace korvel
