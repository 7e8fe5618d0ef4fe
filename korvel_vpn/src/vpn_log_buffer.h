#pragma once

#include "util/clock.h"

#include <QObject>
#include <QStringList>

namespace korvel::vpn {

// The in-memory VPN log: at most 1000 lines, each the local time as HH:MM:SS, two blanks and the
// message. Never written to a file.
class VpnLogBuffer final : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxLines = 1000;

    explicit VpnLogBuffer(Clock& clock = Clock::system(), QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(VpnLogBuffer)

    // Appends a line stamped with the present local time, dropping the oldest beyond 1000.
    void add(const QString& message);
    // Removes every line; listeners hear of it even when there was none.
    void clear();

    [[nodiscard]] QStringList lines() const { return m_lines; }
    // The lines joined with line feeds, none after the last.
    [[nodiscard]] QString asText() const { return m_lines.join(QLatin1Char('\n')); }

Q_SIGNALS:
    void changed();

private:
    Clock& m_clock;
    QStringList m_lines;
};

}  // namespace korvel::vpn
