#pragma once

#include "util/clock.h"
#include "vpn_errors.h"

#include <QCoroTask>
#include <QString>

#include <variant>

namespace korvel::vpn {

// The file the checks were made on: the root step gives the rights only to a file with the same.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file at `path` itself (a link is not followed), when it is a regular file that is neither
// set-user-ID nor set-group-ID; otherwise why not.
[[nodiscard]] std::variant<FileIdentity, SetupProblem> readCoreFile(const QString& path);

// The proxy core's version flag, and how its answer to it begins.
inline constexpr const char* kCoreVersionFlag = "-v";
inline constexpr const char* kCoreVersionBanner = "Mihomo Meta ";
// How long a file may take to answer the version flag.
inline constexpr Duration kIdentifyLimit = std::chrono::seconds(5);

// Whether the program at `path`, run with the version flag, answers as the proxy core within
// kIdentifyLimit on `clock`. Only a compiled program is run (a script never is), with nothing of
// the user's: a fixed PATH of system folders, "/" as its home and its folder, and no input. It runs as this user, never
// as root: a process of root's runs it as the user "nobody".
[[nodiscard]] QCoro::Task<bool> identifiesAsCore(Clock& clock, const QString& path);

}  // namespace korvel::vpn
