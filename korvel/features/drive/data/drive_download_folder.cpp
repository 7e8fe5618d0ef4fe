#include "features/drive/data/drive_download_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// The joiners, which shape emoji sequences and many scripts, but between ASCII are only hidden.
bool isJoiner(char32_t c)
{
    return c == 0x200C || c == 0x200D;
}

// Characters a saved name never keeps: they break a listing's lines, reorder how it reads or
// cannot be seen (zero-width characters, the byte-order mark).
bool unsafeInName(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

QString withoutUnsafeCharacters(const QString& name)
{
    QList<char32_t> visible;
    for (const char32_t c : name.toUcs4())
        if (isJoiner(c) || !unsafeInName(c))
            visible.append(c);
    // A joiner stays only between two kept characters outside ASCII, where it can shape something.
    const auto shapes = [&visible](qsizetype i) {
        return i >= 0 && i < visible.size() && visible[i] > 0x7f && !isJoiner(visible[i]);
    };
    QString kept;
    kept.reserve(name.size());
    for (qsizetype i = 0; i < visible.size(); ++i)
        if (!isJoiner(visible[i]) || (shapes(i - 1) && shapes(i + 1)))
            kept.append(QString::fromUcs4(&visible[i], 1));
    return kept;
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of `text` that ends at a boundary `next` gives (ascending, -1 when none is
// left) and fits in `room` bytes of UTF-8.
template<typename NextBoundary>
qsizetype longestFitting(QStringView text, qsizetype room, NextBoundary next)
{
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype to = next(); to > end; to = next()) {
        bytes += utf8Size(text.mid(end, to - end));
        if (bytes > room)
            break;
        end = to;
    }
    return end;
}

// `stem` cut so that it and `tail` fit in `maxBytes` of UTF-8: at a character boundary, or, when
// not even its first character fits (a letter with hundreds of combining marks), between code
// points, so that the name never loses its stem.
QString cutToFit(const QString& stem, const QString& tail, qsizetype maxBytes)
{
    const qsizetype room = maxBytes - utf8Size(tail);
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype end = longestFitting(stem, room, [&characters] { return characters.toNextBoundary(); });
    if (end == 0) {
        qsizetype at = 0;
        end = longestFitting(stem, room, [&stem, &at]() -> qsizetype {
            if (at >= stem.size())
                return -1;
            at += stem[at].isHighSurrogate() && at + 1 < stem.size() && stem[at + 1].isLowSurrogate() ? 2 : 1;
            return at;
        });
    }
    return stem.left(end) + tail;
}

// An extension worth keeping when a name is cut: short, and not the whole name.
constexpr qsizetype kLongestKeptExtension = 16;

// `name` with `marker` before its extension, cut to fit in `maxBytes`.
QString fitted(const QString& name, int maxBytes, const QString& marker = {})
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool keepsExtension = dot > 0 && utf8Size(QStringView(name).mid(dot)) <= kLongestKeptExtension;
    if (!keepsExtension)
        return cutToFit(name, marker, maxBytes);
    return cutToFit(name.left(dot), marker + name.mid(dot), maxBytes);
}

// How many copies of one name a folder takes before a download is refused.
constexpr int kMostCopies = 1000;

// Moves `from` to `to` unless something is at `to` already (then false); never replaces.
bool moveWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL)
        failWith(QStringLiteral("cannot save the downloaded file"), errno);
    // A file system without the exclusive rename: a hard link is made exclusively too.
    if (::link(from.constData(), to.constData()) != 0) {
        if (errno == EEXIST)
            return false;
        failWith(QStringLiteral("cannot save the downloaded file"), errno);
    }
    ::unlink(from.constData());
    return true;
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

QString downloadCopyName(const QString& cleanName, int number, int maxBytes)
{
    if (number <= 1)
        return cleanName;
    return fitted(cleanName, maxBytes, QStringLiteral(" (%1)").arg(number));
}

QString DriveDownloadFolder::commit(PartialDownload& partial, const QString& cleanName) const
{
    if (!partial.file->flush())
        throw DriveSaveError("cannot write the downloaded file");
    partial.file->close();
    const int maxBytes = nameMaxBytes();
    for (int number = 1; number <= kMostCopies; ++number) {
        const QString finalPath = m_path + QLatin1Char('/') + downloadCopyName(cleanName, number, maxBytes);
        if (moveWithoutReplacing(QFile::encodeName(partial.path), QFile::encodeName(finalPath)))
            return finalPath;
    }
    throw DriveSaveError("cannot save the downloaded file: no free name");
}

void DriveDownloadFolder::discard(PartialDownload& partial)
{
    partial.file->close();
    ::unlink(QFile::encodeName(partial.path).constData());
}

}  // namespace korvel
