#include "vpn_log_buffer.h"

#include "test_support.h"

#include "kit/fake_clock.h"

#include <gtest/gtest.h>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;

TEST(VpnLogBufferTest, LinesCarryTheLocalTimeWithLeadingZeros)
{
    korvel::testing::FakeClock clock;
    clock.setDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 3, 7)));
    VpnLogBuffer log(clock);
    EXPECT_EQ(log.asText(), "");
    log.add("connect vless");
    EXPECT_EQ(log.lines(), QStringList{"09:03:07  connect vless"});
    EXPECT_EQ(log.asText(), "09:03:07  connect vless");
    clock.advance(14h + 2min + 58s);
    log.add("second");
    EXPECT_EQ(log.asText(), "09:03:07  connect vless\n23:06:05  second");
}

TEST(VpnLogBufferTest, KeepsTheNewestThousandLinesAndNotifiesEveryChange)
{
    korvel::testing::FakeClock clock;
    VpnLogBuffer log(clock);
    int notices = 0;
    QObject::connect(&log, &VpnLogBuffer::changed, [&] { ++notices; });
    for (int i = 1; i <= 1001; ++i)
        log.add(QString::number(i));
    EXPECT_EQ(log.lines().size(), 1000);
    EXPECT_TRUE(log.lines().first().endsWith("  2"));
    EXPECT_TRUE(log.lines().last().endsWith("  1001"));
    EXPECT_EQ(notices, 1001);

    // A copy: later changes do not reach lines already handed out.
    const QStringList before = log.lines();
    log.clear();
    EXPECT_EQ(before.size(), 1000);
    EXPECT_TRUE(log.lines().isEmpty());
    log.clear();
    EXPECT_EQ(notices, 1003);
}

}  // namespace
}  // namespace korvel::vpn
