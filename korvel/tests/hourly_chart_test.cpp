/*
 * Checks the arithmetic behind an hourly traffic chart without drawing it: byte totals as a value
 * and a unit, whether two hour lists hold anything to plot, the bar rectangles and the hour
 * labels. The layout from hourlyBarsLayout feeds hourTicks, so a change to the bars or the
 * baseline also moves the labels. Expected numbers are worked out by hand from small inputs.
 */
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/widgets/hourly_traffic_chart.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvel::ui {
namespace {

TEST(HourlyChartTest, ByteTotalsCountInPowersOf1024)
{
    struct Case {
        qint64 bytes;
        const char* value;
        const char* unit;
    };
    // The unit is picked before rounding: one byte short of a megabyte is 1023.999 KB and reads
    // 1024 KB, not 1.0 MB. KB shows no decimals, so 1.5 KB becomes 2; MB shows one and GB two.
    const Case cases[] = {
        {0, "0", "B"},
        {1023, "1023", "B"},
        {1024, "1", "KB"},
        {1536, "2", "KB"},
        {5 * 1024 * 1024, "5.0", "MB"},
        {1024 * 1024 - 1, "1024", "KB"},
        {3LL * 1024 * 1024 * 1024, "3.00", "GB"},
        {1610612736, "1.50", "GB"},
    };
    for (const Case& c : cases) {
        const ByteSize size = byteSize(c.bytes);
        EXPECT_EQ(size.value, QString::fromLatin1(c.value)) << c.bytes;
        EXPECT_EQ(size.unit, QString::fromLatin1(c.unit)) << c.bytes;
    }
}

TEST(HourlyChartTest, HasDataOnlyForAlignedListsWithTraffic)
{
    struct Case {
        QList<qint64> up;
        QList<qint64> down;
        bool expected;
    };
    const Case cases[] = {
        {{}, {}, false}, {{1, 2}, {1}, false}, {{0, 0}, {0, 0}, false}, {{0, 0}, {0, 5}, true}, {{7}, {0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasHourlyData(c.up, c.down), c.expected);
}

TEST(HourlyChartTest, BarsStackDownloadUnderUploadOnTheBaseline)
{
    // Hour 0 only download, hour 1 nothing, hour 2 tiny, hour 3 the peak split evenly, hour 4 only upload.
    const QList<qint64> down{400, 0, 1, 500, 0};
    // Heights scale to the busiest hour's sum, here 500 + 500 = 1000 bytes over 100 units, so 400
    // bytes stand 40 high.
    const QList<qint64> up{0, 0, 0, 500, 300};
    const HourlyBarsLayout layout = hourlyBarsLayout({108, 113}, up, down);
    EXPECT_DOUBLE_EQ(layout.baseline, 100);
    EXPECT_DOUBLE_EQ(layout.barWidth, 20);  // (108 − 4 × 2) ÷ 5
    ASSERT_EQ(layout.bars.size(), 5);

    ASSERT_TRUE(layout.bars[0]);
    EXPECT_EQ(layout.bars[0]->down, QRectF(0, 60, 20, 40));
    EXPECT_TRUE(layout.bars[0]->up.isEmpty());
    EXPECT_FALSE(layout.bars[1]);
    ASSERT_TRUE(layout.bars[2]);
    // One byte would be 0.1 high; an hour with traffic is raised to 1.5.
    EXPECT_DOUBLE_EQ(layout.bars[2]->down.height(), 1.5);
    ASSERT_TRUE(layout.bars[3]);
    EXPECT_EQ(layout.bars[3]->down, QRectF(66, 50, 20, 50));
    EXPECT_EQ(layout.bars[3]->up, QRectF(66, 0, 20, 50));
    ASSERT_TRUE(layout.bars[4]);
    EXPECT_TRUE(layout.bars[4]->down.isEmpty());
    EXPECT_EQ(layout.bars[4]->up, QRectF(88, 70, 20, 30));

    EXPECT_TRUE(hourlyBarsLayout({100, 160}, {0, 0}, {0, 0}).bars.isEmpty());
    // A height of 5 is less than the 13 units kept under the bars (113 − 100), so the baseline
    // stops at 0 instead of going negative.
    EXPECT_DOUBLE_EQ(hourlyBarsLayout({100, 5}, {1}, {1}).baseline, 0);
}

TEST(HourlyChartTest, HourLabelsEverySixBarsStayInside)
{
    const QList<qint64> day(24, 1000);
    const qreal width = 300;
    const HourlyBarsLayout layout = hourlyBarsLayout({width, 141}, day, day);
    const QFontMetricsF metrics(KorvelText::mono(Qt::black, 8, {.letter = 0.08}).font);

    const QDateTime local(QDate(2026, 3, 10), QTime(22, 0));
    const QList<HourTick> ticks = hourTicks(layout, width, local, metrics);
    ASSERT_EQ(ticks.size(), 4);
    const char* texts[] = {"22:00", "04:00", "10:00", "16:00"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ticks[i].text, QString::fromLatin1(texts[i]));
        EXPECT_DOUBLE_EQ(ticks[i].topLeft.y(), layout.baseline + 3);
        EXPECT_GE(ticks[i].topLeft.x(), 0);
        EXPECT_LE(ticks[i].topLeft.x() + metrics.horizontalAdvance(ticks[i].text), width + 1e-9);
    }
    // The first label would start left of the chart, so it starts at its left edge.
    EXPECT_DOUBLE_EQ(ticks[0].topLeft.x(), 0);

    // A start in UTC labels the hours in UTC.
    const QDateTime utc(QDate(2026, 3, 10), QTime(5, 0), QTimeZone::utc());
    // value(1) gives a default tick when the list is too short, so the check fails without an
    // out-of-range read.
    EXPECT_EQ(hourTicks(layout, width, utc, metrics).value(1).text, "11:00");
    // Fewer bars, fewer labels.
    const QList<qint64> few(7, 1000);
    // Seven bars reach index 6, so bars 0 and 6 get a label.
    EXPECT_EQ(hourTicks(hourlyBarsLayout({width, 141}, few, few), width, local, metrics).size(), 2);
}

}  // namespace
}  // namespace korvel::ui
