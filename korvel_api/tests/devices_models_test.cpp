/*
 * Checks how device lists are read: the summary with its counts, the single rows with their ids,
 * labels and times, and the input object that is written out. Tables pair an answer with the
 * expected fields, including the alternative spellings. They also show which oddities are
 * tolerated and which make the whole read throw DataFormatError.
 */
#include "models/devices_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(DevicesModelsTest, SummaryCountsAndAliases)
{
    // A count in meta beats the number of rows, so two rows with count 7 give 7; without any count
    // the rows are counted. A null data falls through to sessions, the entry 3 is skipped there,
    // and 4.8 is cut to 4. otherCount stays 0 unless the answer gives it.
    const struct {
        const char* answer;
        std::size_t sessions;
        qint64 active;
        qint64 other;
        std::optional<QString> currentSid;
    } cases[] = {
        {R"({"data":[{"sid":"a"},{"sid":"b"}],"meta":{"count":7}})", 2, 7, 0, std::nullopt},
        {R"({"data":[{"sid":"a"},{"sid":"b"}]})", 2, 2, 0, std::nullopt},
        {R"({"data":null,"sessions":[{"sid":"a"},3],"activeCount":4.8,"otherCount":2,"currentSid":"a"})", 1, 4, 2, "a"},
        {R"({"sessions":[],"active_count":1,"other_count":3,"current_sid":"z"})", 0, 1, 3, "z"},
        {R"({})", 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const DevicesSummary summary = DevicesSummary::fromJson(json::parse(c.answer));
        EXPECT_EQ(summary.sessions.size(), c.sessions) << c.answer;
        EXPECT_EQ(summary.activeCount, c.active) << c.answer;
        EXPECT_EQ(summary.otherCount, c.other) << c.answer;
        EXPECT_EQ(summary.currentSid, c.currentSid) << c.answer;
    }
    // copyWith replaces the current sid and the other count; the active count of 7 must carry
    // over.
    const auto copy = DevicesSummary::fromJson(json::parse(cases[0].answer)).copyWith(QStringLiteral("b"), 1);
    EXPECT_EQ(copy.activeCount, 7);
    EXPECT_EQ(copy.currentSid, "b");
    EXPECT_EQ(copy.otherCount, 1);
}

TEST(DevicesModelsTest, SessionRowReadsIdsLabelsAndTimes)
{
    // sid beats id, and a numeric id is turned into text. Without a label or name, the label is
    // put together from platform and trimmed version, as in "Ios · 1.4.2", or from the version
    // alone, and ends at "Unknown device" when there is neither.
    const struct {
        const char* row;
        const char* sid;
        const char* label;
    } cases[] = {
        {R"({"id":42})", "42", "Unknown device"},
        {R"({})", "", "Unknown device"},
        {R"({"sid":"s","id":1,"label":"Work Mac"})", "s", "Work Mac"},
        {R"({"platform":"IOS","app_version":"  1.4.2 "})", "", "Ios · 1.4.2"},
        {R"({"app_version":" 1.4.2 "})", "", "1.4.2"},
        {R"({"name":"  Den  ","platform":"macos"})", "", "Den"},
    };
    for (const auto& c : cases) {
        const DeviceSession session = DeviceSession::fromJson(json::parse(c.row));
        EXPECT_EQ(session.sid, c.sid) << c.row;
        EXPECT_EQ(session.label, c.label) << c.row;
    }
    const DeviceSession timed = DeviceSession::fromJson(json::parse(
        R"({"platform":"macos","last_seen_at":"soon","createdAt":"2025-05-01T00:00:00Z","isCurrent":true})"));
    // An unreadable time becomes the epoch here instead of failing the row.
    EXPECT_EQ(timed.lastSeenAt, json::epoch());
    EXPECT_EQ(timed.createdAt, QDateTime(QDate(2025, 5, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(timed.kind, "macos");
    EXPECT_TRUE(timed.isCurrent);
}

TEST(DevicesModelsTest, WrongTypesFailTheWholeRead)
{
    // One bad row fails the whole list, unlike a row that is no object, which is skipped. Note
    // that a numeric sid throws although a numeric id is accepted above.
    for (const char* answer :
         {R"({"data":[{"label":5}]})", R"({"data":[{"is_current":"yes"}]})", R"({"data":{}})", R"({"meta":[1]})",
          R"({"meta":{"count":"7"}})", R"({"other_count":"1"})", R"({"data":[{"sid":1}]})"}) {
        EXPECT_THROW(static_cast<void>(DevicesSummary::fromJson(json::parse(answer))), DataFormatError) << answer;
    }
}

TEST(DevicesModelsTest, DeviceInputKeepsMemberOrder)
{
    const DeviceInput input{"dev", "macos", "Mac14,2", "14.1", "1.0.0"};
    // Compared as text and not as JSON, so the order of the members is checked too.
    EXPECT_EQ(input.toJson().dump(),
              R"({"device_id":"dev","platform":"macos","model":"Mac14,2","os_version":"14.1","app_version":"1.0.0"})");
}

}  // namespace
}  // namespace korvel
