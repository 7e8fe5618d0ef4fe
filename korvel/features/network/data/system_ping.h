#pragma once

#include "features/network/data/ping_line.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

// One echo request through the system ping utility, run as a child process with an argument
// list (never a shell) in the C locale.
class SystemPing final {
public:
    static constexpr Duration kSilenceLimit = std::chrono::seconds(3);

    SystemPing(Clock& clock, QString program) : m_clock(clock), m_program(std::move(program)) {}

    // The arguments of one request to `target` with `ttl`: numeric output, one request, an
    // interval of 1 second, a 3-second wait for the reply.
    [[nodiscard]] static QStringList arguments(const QString& target, int ttl);

    // The first answer (an echo reply or a time-exceeded notice); none when the output ends
    // without one, when 3 seconds pass without a reading, or when the utility cannot start. The
    // process is ended by the time this returns. `target` must have passed isValidPingTarget.
    QCoro::Task<std::optional<PingReading>> firstAnswer(QString target, int ttl) const;

private:
    Clock& m_clock;
    QString m_program;
};

}  // namespace korvel
