#include "ui/korvel/formatters/relative_time.h"

namespace korvel::ui {

QString relativeTime(const QDateTime& time, const QDateTime& now, const RelativeTimeTexts& texts,
                     const RelativeTimeRule& rule)
{
    using namespace std::chrono;
    const milliseconds age(time.msecsTo(now));
    if (age < rule.nowBelow)
        return texts.now;
    if (age < hours(1))
        return texts.minutesAgo(duration_cast<minutes>(age).count());
    if (age < days(1))
        return texts.hoursAgo(duration_cast<hours>(age).count());
    if (!rule.dateFrom || age < *rule.dateFrom)
        return texts.daysAgo(duration_cast<days>(age).count());
    const QDate local = time.toLocalTime().date();
    return texts.months.value(local.month() - 1) + u' ' + QString::number(local.day());
}

QString relativeTime(const QDateTime& time, const Clock& clock, const RelativeTimeTexts& texts,
                     const RelativeTimeRule& rule)
{
    return relativeTime(time, clock.currentDateTime(), texts, rule);
}

}  // namespace korvel::ui
