#include "util/backend_time.h"

namespace korvel {

std::optional<QDateTime> parseBackendTimestamp(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (const qsizetype blank = trimmed.indexOf(QLatin1Char(' ')); !parsed.isValid() && blank >= 0) {
        QString withT = trimmed;
        withT[blank] = QLatin1Char('T');
        parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toUTC();
}

}  // namespace korvel
