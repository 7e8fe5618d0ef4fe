#include "vpn_log_buffer.h"

#include <QDateTime>

namespace korvel::vpn {

VpnLogBuffer::VpnLogBuffer(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

void VpnLogBuffer::add(const QString& message)
{
    const QString stamp = m_clock.currentDateTime().toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
    m_lines.append(stamp + QStringLiteral("  ") + message);
    if (m_lines.size() > kMaxLines)
        m_lines.remove(0, m_lines.size() - kMaxLines);
    Q_EMIT changed();
}

void VpnLogBuffer::clear()
{
    m_lines.clear();
    Q_EMIT changed();
}

}  // namespace korvel::vpn
