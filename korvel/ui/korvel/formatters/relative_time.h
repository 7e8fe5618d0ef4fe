#pragma once

#include "util/clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace korvel::ui {

// The texts of one screen's relative times, from its catalogue group: the text for "now", the
// minute, hour and day forms with their number, and the twelve month abbreviations of the date
// form.
struct RelativeTimeTexts {
    QString now;
    std::function<QString(qint64)> minutesAgo;
    std::function<QString(qint64)> hoursAgo;
    std::function<QString(qint64)> daysAgo;
    QStringList months;

    // The forms of a catalogue group with `minutesAgo`, `hoursAgo` and `daysAgo` (and `months`
    // when the group has them); `group` must outlive the texts (the catalogue's groups live for
    // the run).
    template<typename Group>
    [[nodiscard]] static RelativeTimeTexts of(const Group& group, QString now)
    {
        RelativeTimeTexts texts{std::move(now),
                                [&group](qint64 n) { return group.minutesAgo(n); },
                                [&group](qint64 n) { return group.hoursAgo(n); },
                                [&group](qint64 n) { return group.daysAgo(n); },
                                {}};
        if constexpr (requires { group.months(); })
            texts.months = group.months();
        return texts;
    }
};

// Where the forms of a relative time change: below `nowBelow` the "now" text (a time in the
// future too), below an hour the minutes, below a day the hours, then the days — up to
// `dateFrom`, when set, from where the local month abbreviation and day of the month show.
// Counts are whole units, truncated.
struct RelativeTimeRule {
    std::chrono::milliseconds nowBelow{std::chrono::seconds(90)};
    std::optional<std::chrono::milliseconds> dateFrom = std::chrono::days(30);

    // The session lists of the devices screen and the account page.
    [[nodiscard]] static RelativeTimeRule sessions() { return {}; }
    // The identity page: "now" below a minute and days without end.
    [[nodiscard]] static RelativeTimeRule identity() { return {std::chrono::seconds(60), std::nullopt}; }
};

// `time` relative to `now`.
[[nodiscard]] QString relativeTime(const QDateTime& time, const QDateTime& now, const RelativeTimeTexts& texts,
                                   const RelativeTimeRule& rule = {});
// `time` relative to the clock's current time.
[[nodiscard]] QString relativeTime(const QDateTime& time, const Clock& clock, const RelativeTimeTexts& texts,
                                   const RelativeTimeRule& rule = {});

}  // namespace korvel::ui
