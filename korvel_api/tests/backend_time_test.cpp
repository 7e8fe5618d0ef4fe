/*
 * Pins how backend timestamps are turned into QDateTime: a time with a zone is converted to UTC,
 * and one without a zone keeps its digits and counts as local time. Text that does not parse gives
 * no value. A second test reads a User, to show that the models follow the same rule.
 */
#include "models/auth_models.h"
#include "util/backend_time.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(BackendTimeTest, ZonedTimesReadAsUtcAndUnzonedOnesAsWritten)
{
    // Conversion can move the date either way: 02:00 at +05:30 is 20:30 on the day before, and
    // 20:15 at -05:00 is 01:15 on the day after.
    const struct {
        const char* text;
        std::optional<const char*> date;  // none: does not parse
        const char* time = "";
        bool utc = true;
    } cases[] = {
        {"2026-03-10T23:30:00Z", "2026-03-10", "23:30:00"},
        {"2026-03-10T23:30:00+05:30", "2026-03-10", "18:00:00"},
        {"2026-03-10T02:00:00+05:30", "2026-03-09", "20:30:00"},
        {"2026-03-10T20:15:00-05:00", "2026-03-11", "01:15:00"},
        {"2026-03-10T20:15:00.250-05:00", "2026-03-11", "01:15:00"},
        {"2026-03-10 23:30:00+05:30", "2026-03-10", "18:00:00"},
        {"2026-03-10 08:00:00", "2026-03-10", "08:00:00", false},
        {"2026-03-10T08:00:00", "2026-03-10", "08:00:00", false},
        {"  2026-03-10T08:00:00Z ", "2026-03-10", "08:00:00"},
        {"garbage", std::nullopt},
        {"", std::nullopt},
        {"2026-13-40T08:00:00Z", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QDateTime> parsed = parseBackendTimestamp(QString::fromUtf8(c.text));
        // From here on, parsed and date are both set or both empty, so the check below also guards
        // the reading of *c.date.
        ASSERT_EQ(parsed.has_value(), c.date.has_value()) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->date().toString(Qt::ISODate), QString::fromUtf8(*c.date)) << c.text;
        // The format has no milliseconds, so the row with .250 expects plain 01:15:00.
        EXPECT_EQ(parsed->time().toString(QStringLiteral("HH:mm:ss")), QString::fromUtf8(c.time)) << c.text;
        EXPECT_EQ(parsed->timeSpec(), c.utc ? Qt::UTC : Qt::LocalTime) << c.text;
    }
}

TEST(BackendTimeTest, ModelsReadTheirTimesThroughIt)
{
    const User user = User::fromJson(nlohmann::ordered_json::parse(
        R"({"id":"u1","email":"a@example.com","provider":"email","created_at":"2026-03-10T02:00:00+05:30"})"));
    // 02:00 on the 10th at +05:30 falls on the 9th in UTC, so a date taken without conversion
    // would show.
    EXPECT_EQ(user.createdAt.date(), QDate(2026, 3, 9));
    EXPECT_EQ(user.createdAt.timeSpec(), Qt::UTC);
}

}  // namespace
}  // namespace korvel
