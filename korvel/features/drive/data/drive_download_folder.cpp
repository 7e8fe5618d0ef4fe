#include "features/drive/data/drive_download_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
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

// Characters a saved name never keeps: they break a listing's lines or reorder how it reads.
bool unsafeInName(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
        return true;
    // Bidirectional marks, embeddings, overrides and isolates.
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString withoutUnsafeCharacters(const QString& name)
{
    QString kept;
    kept.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        if (!unsafeInName(c))
            kept.append(QString::fromUcs4(&c, 1));
    return kept;
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// `stem` cut at a character boundary so that it and `tail` fit in `maxBytes` of UTF-8.
QString cutToFit(const QString& stem, const QString& tail, qsizetype maxBytes)
{
    const qsizetype room = maxBytes - utf8Size(tail);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
        if (utf8Size(QStringView(stem).left(next)) > room)
            break;
        end = next;
    }
    return stem.left(end) + tail;
}

// An extension worth keeping when a name is cut: short, and not the whole name.
constexpr qsizetype kLongestKeptExtension = 16;

QString fitted(const QString& name, int maxBytes)
{
    if (utf8Size(name) <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool keepsExtension = dot > 0 && utf8Size(QStringView(name).mid(dot)) <= kLongestKeptExtension;
    if (!keepsExtension)
        return cutToFit(name, {}, maxBytes);
    return cutToFit(name.left(dot), name.mid(dot), maxBytes);
}

}  // namespace

std::optional<QString> cleanDownloadName(const QString& name, int maxBytes)
{
    if (name.contains(QChar(0)))
        return std::nullopt;
    const QString readable = withoutUnsafeCharacters(name);
    const qsizetype cut = std::max(readable.lastIndexOf(QLatin1Char('/')), readable.lastIndexOf(QLatin1Char('\\')));
    const QString last = readable.mid(cut + 1);
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return std::nullopt;
    return fitted(last, maxBytes);
}

int DriveDownloadFolder::nameMaxBytes() const
{
    const long limit = ::pathconf(QFile::encodeName(m_path).constData(), _PC_NAME_MAX);
    return limit > 0 ? int(std::min<long>(limit, kFileNameMaxBytes)) : kFileNameMaxBytes;
}

void DriveDownloadFolder::ensure() const
{
    const QByteArray folder = QFile::encodeName(m_path);
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        failWith(QStringLiteral("cannot create the download folder's parent"), errno);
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

PartialDownload DriveDownloadFolder::createPartial() const
{
    ensure();
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Short whatever the final name, so a name at the file system's limit still downloads.
        const QString partial = m_path + QStringLiteral("/.download-")
            + QString::number(QRandomGenerator::system()->generate64(), 36) + QStringLiteral(".part");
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
