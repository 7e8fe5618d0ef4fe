#pragma once

#include <QByteArray>
#include <QString>

namespace korvel::vpn {

// The work folder of the core, "korvel-mihomo" in the user's private runtime directory.
[[nodiscard]] QString defaultMihomoWorkFolder();

// Creates `path` (and missing parents) as a directory only its owner can enter (0700). Refuses a
// link or another user's directory in its place. Throws FileException.
void ensurePrivateFolder(const QString& path);

// Replaces `path` with `bytes` through a fresh 0600 file in the same folder renamed over it, so a
// link planted at `path` is replaced, never followed. Throws FileException.
void writePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace korvel::vpn
