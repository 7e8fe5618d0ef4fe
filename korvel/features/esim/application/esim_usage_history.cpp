#include "features/esim/application/esim_usage_history.h"

#include "features/esim/application/owned_esim_detail.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "util/backend_time.h"

#include <QMap>

namespace korvel {

namespace {

const QString kUnknownDay = QStringLiteral("unknown");

// A zoned snapshot falls on its UTC day and time, an unzoned one on its local day and time.
QDateTime parseSnapshotTime(const QString& text)
{
    return parseBackendTimestamp(text).value_or(QDateTime());
}

}  // namespace

std::vector<EsimUsageDateGroup> groupEsimUsageByDate(const std::vector<KorvelEsimUsage>& history, const QDateTime& now,
                                                     const QTimeZone& zone)
{
    QMap<QString, std::vector<KorvelEsimUsage>> byDay;
    for (const KorvelEsimUsage& usage : history) {
        const QDateTime moment = parseSnapshotTime(usage.snapshotAt.value_or(QString()));
        const QString key = moment.isValid() ? moment.date().toString(QStringLiteral("yyyy-MM-dd")) : kUnknownDay;
        byDay[key].push_back(usage);
    }
    std::vector<EsimUsageDateGroup> groups;
    // Descending text order: "unknown" sorts above every date.
    for (auto it = byDay.constEnd(); it != byDay.constBegin();) {
        --it;
        groups.push_back({esimUsageDayLabel(it.key(), now, zone), it.value()});
    }
    return groups;
}

QString esimUsageDayLabel(const QString& dayKey, const QDateTime& now, const QTimeZone& zone)
{
    const auto& texts = l10n::tr().esimLive.usage;
    if (dayKey == kUnknownDay)
        return texts.earlier();
    const QStringList parts = dayKey.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return dayKey.toUpper();
    const QDate today = now.toTimeZone(zone).date();
    bool ok = false;
    int year = parts[0].toInt(&ok);
    if (!ok)
        year = today.year();
    int month = parts[1].toInt(&ok);
    if (!ok)
        month = today.month();
    int day = parts[2].toInt(&ok);
    if (!ok)
        day = today.day();
    const QDate date(year, month, day);
    if (!date.isValid())
        return dayKey.toUpper();
    const qint64 days = date.daysTo(today);
    if (days == 0)
        return texts.today();
    if (days == 1)
        return texts.yesterday();
    if (days >= 2 && days <= 6)
        return texts.daysAgo(days);
    return dayKey.toUpper();
}

std::optional<QString> esimUsageTimeOnly(const std::optional<QString>& snapshotAt)
{
    if (!snapshotAt || snapshotAt->isEmpty())
        return std::nullopt;
    const QDateTime moment = parseSnapshotTime(*snapshotAt);
    if (!moment.isValid())
        return *snapshotAt;
    return moment.time().toString(QStringLiteral("HH:mm"));
}

QString esimUsageAmount(const KorvelEsimUsage& usage)
{
    if (usage.usedMb)
        return esimMbText(usage.usedMb);
    if (usage.usagePercent)
        return QString::number(*usage.usagePercent, 'f', 0) + QLatin1Char('%');
    return QStringLiteral("\u2014");
}

std::vector<double> esimUsageSeries(const std::vector<KorvelEsimUsage>& samples)
{
    std::vector<double> series;
    for (const KorvelEsimUsage& usage : samples) {
        if (usage.usedMb)
            series.push_back(*usage.usedMb);
        else if (usage.usagePercent)
            series.push_back(*usage.usagePercent);
    }
    return series;
}

}  // namespace korvel
