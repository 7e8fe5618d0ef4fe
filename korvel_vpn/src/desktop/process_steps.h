#pragma once

#include "util/clock.h"

#include <QCoroTask>
#include <QStringList>

class QProcess;

namespace korvel::vpn {

// Starts `process` and gives whether it runs. Unlike a wait on `started` alone, a program that
// cannot be executed ends the wait at once (errorOccurred); `limit` runs on `clock`.
[[nodiscard]] QCoro::Task<bool> startProcess(Clock& clock, QProcess* process, const QString& program,
                                             const QStringList& arguments, Duration limit = std::chrono::seconds(30));

// Gives whether `process` has exited within `limit` on `clock`.
[[nodiscard]] QCoro::Task<bool> finishedWithin(Clock& clock, QProcess* process, Duration limit);

}  // namespace korvel::vpn
