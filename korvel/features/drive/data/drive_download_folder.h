#pragma once

#include <QFile>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace korvel {

// A downloaded file that cannot be saved: its name is unusable or the folder is unsafe.
class DriveSaveError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest file name most file systems take, in bytes.
inline constexpr int kFileNameMaxBytes = 255;

// A drive file's name as it may be saved: control characters, line and paragraph separators and
// invisible formatting characters (the marks that reorder text, so that a right-to-left override
// could show "exe.txt" as "txt.exe"; zero-width characters; the byte-order mark) are removed, but
// for a joiner between two characters outside ASCII (emoji sequences, many scripts). Then the part
// after the last "/" or "\" is kept, shortened to `maxBytes` of UTF-8 without splitting a
// character (or only between code points when its first character alone is too long) and keeping
// its extension. None when that part is empty, "." or "..", or when the name holds a NUL character.
[[nodiscard]] std::optional<QString> cleanDownloadName(const QString& name, int maxBytes = kFileNameMaxBytes);

// The name of the `number`th download of `cleanName` into one folder, as desktop browsers number
// them: the name itself first, then " (2)", " (3)"… before its extension, cut to `maxBytes`.
[[nodiscard]] QString downloadCopyName(const QString& cleanName, int number, int maxBytes = kFileNameMaxBytes);

// A download being written: the open file and where it is.
struct PartialDownload {
    std::unique_ptr<QFile> file;
    QString path;
};

// The private folder (0700, owned by this user, not a link) that downloaded files are saved in.
// A file is written under a short fresh name of its own and moved to its final name only once complete,
// so a failed download leaves nothing behind. The move never replaces what is there, a link
// planted at the final name included (nor follows it): the download takes the next free numbered
// name instead.
class DriveDownloadFolder final {
public:
    explicit DriveDownloadFolder(QString path) : m_path(std::move(path)) {}

    [[nodiscard]] const QString& path() const { return m_path; }
    // The longest file name the folder's file system takes, in bytes.
    [[nodiscard]] int nameMaxBytes() const;

    // A new file (mode 0600) for a download, open for writing. Creates the folder when needed;
    // throws DriveSaveError when it is unsafe or the file cannot be made.
    [[nodiscard]] PartialDownload createPartial() const;
    // Moves the complete partial file to the first free name of downloadCopyName(); its final path.
    [[nodiscard]] QString commit(PartialDownload& partial, const QString& cleanName) const;
    // Closes and removes an unfinished partial file.
    static void discard(PartialDownload& partial);

private:
    void ensure() const;

    QString m_path;
};

}  // namespace korvel
