#pragma once

#include "models/esim_models.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

// The usage history of an owned eSIM: snapshots grouped by calendar day, newest first.
namespace korvel {

struct EsimUsageDateGroup {
    QString label;
    std::vector<KorvelEsimUsage> items;
};

// Days are the dates the timestamps carry (a "Z" time falls on its UTC date); unreadable ones
// gather under "EARLIER", first. Captions count calendar days back from `now` in `zone`.
[[nodiscard]] std::vector<EsimUsageDateGroup> groupEsimUsageByDate(const std::vector<KorvelEsimUsage>& history,
                                                                   const QDateTime& now, const QTimeZone& zone);
// "TODAY", "YESTERDAY", "3 DAYS AGO", else the date key itself.
[[nodiscard]] QString esimUsageDayLabel(const QString& dayKey, const QDateTime& now, const QTimeZone& zone);
// "09:05" as the timestamp reads; an unreadable text is returned unchanged.
[[nodiscard]] std::optional<QString> esimUsageTimeOnly(const std::optional<QString>& snapshotAt);
// The row's amount: MB text, else the percentage, else "—".
[[nodiscard]] QString esimUsageAmount(const KorvelEsimUsage& usage);
// The trend line's values: used MB, else the percentage; snapshots with neither are left out.
[[nodiscard]] std::vector<double> esimUsageSeries(const std::vector<KorvelEsimUsage>& samples);

}  // namespace korvel
