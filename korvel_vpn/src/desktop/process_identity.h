#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvel::vpn {

// What /proc says of a process, read before it is signalled: a pid named by a file, or kept from
// an earlier start, may since have gone to an unrelated program, which must never be signalled.

// The arguments a process was started with, or none when it is gone or not readable.
[[nodiscard]] std::optional<QList<QByteArray>> commandLineOf(qint64 pid);

// Whether `pid` runs `executable` over `workFolder`: the core's command line as the sidecar starts
// it, with the executable as given first and the work folder after "-d".
[[nodiscard]] bool isCoreOf(qint64 pid, const QString& executable, const QString& workFolder);

// A process's parent and process group, or none when it is gone.
struct ProcessLineage {
    qint64 parent = 0;
    qint64 group = 0;
};
[[nodiscard]] std::optional<ProcessLineage> lineageOf(qint64 pid);

// Whether `pid` is a child of this process that has not been reaped yet, which no other process
// can have taken the pid of.
[[nodiscard]] bool isOwnChild(qint64 pid);

}  // namespace korvel::vpn
