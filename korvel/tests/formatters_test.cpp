/*
 * Compares the time, byte, data and money labels with tables of exact expected texts, most rows
 * sitting on a boundary where the unit, the rounding or the wording changes. The relative times
 * also depend on the current time and the local zone, so that test fixes both, with a fake clock
 * and a guard that sets TZ and restores it.
 */
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/formatters/amount_labels.h"
#include "ui/korvel/formatters/relative_time.h"

#include "kit/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <optional>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

// Pins the local time zone while it lives, so the date form reads the same on every machine.
class PinnedTimeZone {
public:
    // Both members read the environment here, before the body overwrites it. The flag is needed
    // because `qgetenv()` gives the same empty array for an unset variable as for an empty one.
    explicit PinnedTimeZone(const char* zone) : m_previous(qgetenv("TZ")), m_hadOne(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps the zone it last read, so it has to be told of the change, here and
        // after restoring.
        tzset();
    }
    ~PinnedTimeZone()
    {
        if (m_hadOne)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the variable a second time, perhaps while another pin is in force.
    Q_DISABLE_COPY_MOVE(PinnedTimeZone)

private:
    QByteArray m_previous;
    bool m_hadOne;
};

// One age with the text expected under the sessions rule and under the identity rule.
struct RelativeCase {
    const char* name;
    std::chrono::milliseconds age;  // now minus the time
    const char* devices;
    const char* identity;
};

TEST(FormattersTest, RelativeTimesFollowEachScreensRule)
{
    // 2026-03-30 10:00 in Tokyo (UTC+9, no daylight saving).
    const PinnedTimeZone zone("Asia/Tokyo");
    testing::FakeClock clock;
    clock.setDateTime(QDateTime(QDate(2026, 3, 30), QTime(1, 0), Qt::UTC));
    const auto& tr = l10n::tr();
    const RelativeTimeTexts devices = RelativeTimeTexts::of(tr.devices, tr.devices.justNow());
    const RelativeTimeTexts identity = RelativeTimeTexts::of(tr.identity.time, tr.identity.time.justNow());

    // The rules part at both ends: sessions say "just now" up to 89 seconds and turn to a date at
    // 30 days, while identity counts minutes from 60 seconds and goes on counting days. Units are
    // cut, not rounded: 59 minutes 59 seconds is 59 minutes.
    const RelativeCase cases[] = {
        {"in the future", -5min, "just now", "just now"},
        {"now", 0ms, "just now", "just now"},
        {"59 seconds", 59s, "just now", "just now"},
        {"60 seconds", 60s, "just now", "1m ago"},
        {"89 seconds", 89s, "just now", "1m ago"},
        {"90 seconds", 90s, "1 min ago", "1m ago"},
        {"59 minutes 59 seconds", 59min + 59s, "59 min ago", "59m ago"},
        {"one hour", 1h, "1h ago", "1h ago"},
        {"23 hours 59 minutes", 23h + 59min, "23h ago", "23h ago"},
        {"one day", 24h, "1d ago", "1d ago"},
        {"29 days 23 hours", 29 * 24h + 23h, "29d ago", "29d ago"},
        // 2026-02-28 01:00 UTC is 10:00 on Feb 28 in Tokyo.
        {"30 days", 30 * 24h, "Feb 28", "30d ago"},
        // 2026-01-05 16:00 UTC is already Jan 6 in Tokyo: the local day shows.
        {"83 days 9 hours", 83 * 24h + 9h, "Jan 6", "83d ago"},
    };
    for (const RelativeCase& c : cases) {
        // A negative age gives a time after now: -5min lands five minutes ahead.
        const QDateTime time = clock.currentDateTime().addMSecs(-c.age.count());
        EXPECT_EQ(relativeTime(time, clock, devices, RelativeTimeRule::sessions()), QLatin1String(c.devices)) << c.name;
        EXPECT_EQ(relativeTime(time, clock, identity, RelativeTimeRule::identity()), QLatin1String(c.identity))
            << c.name;
    }
    // The account page's copy of the rule says "now".
    const RelativeTimeTexts account = RelativeTimeTexts::of(tr.account, tr.account.now());
    // No rule is passed here, so this checks the default one.
    EXPECT_EQ(relativeTime(clock.currentDateTime().addSecs(-30), clock, account), QStringLiteral("now"));
    EXPECT_EQ(relativeTime(clock.currentDateTime().addSecs(-12 * 60), clock, account), QStringLiteral("12 min ago"));
}

TEST(FormattersTest, ByteLabels)
{
    constexpr qint64 kMi = 1 << 20;
    // Widened before the shift: 40 bits would not fit an `int`.
    constexpr qint64 kGi = qint64(1) << 30;
    constexpr qint64 kTi = qint64(1) << 40;
    // `scaled` picks its unit by powers of 1024 and, in these rows, shows a decimal only for small
    // GB and TB amounts: 1536 bytes is 1.5 KB and reads "2 KB", 1.5 GB keeps its half, 12.5 GB
    // reads "13 GB". `compactMb` stays in megabytes and `kb` never goes above kilobytes, both with
    // one decimal.
    const struct {
        qint64 bytes;
        const char* scaled;
        const char* compactMb;
        const char* kb;
    } cases[] = {
        {0, "0 B", "0.0MB", "0 B"},
        {1023, "1023 B", "0.0MB", "1023 B"},
        {1024, "1 KB", "0.0MB", "1.0 KB"},
        {1536, "2 KB", "0.0MB", "1.5 KB"},
        {1572864, "2 MB", "1.5MB", "1536.0 KB"},
        {10 * kMi, "10 MB", "10.0MB", "10240.0 KB"},
        {kGi, "1 GB", "1024.0MB", "1048576.0 KB"},
        {kGi + kGi / 2, "1.5 GB", "1536.0MB", "1572864.0 KB"},
        {12 * kGi + kGi / 2, "13 GB", "12800.0MB", "13107200.0 KB"},
        {kTi, "1 TB", "1048576.0MB", "1073741824.0 KB"},
        {2 * kTi + kTi / 4, "2.3 TB", "2359296.0MB", "2415919104.0 KB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byteCountLabel(c.bytes), QLatin1String(c.scaled)) << c.bytes;
        EXPECT_EQ(compactMegabytesLabel(c.bytes), QLatin1String(c.compactMb)) << c.bytes;
        EXPECT_EQ(kilobytesLabel(c.bytes), QLatin1String(c.kb)) << c.bytes;
    }
}

TEST(FormattersTest, MegabyteAmountsUseTheCataloguesUnits)
{
    const DataUnitTexts units = DataUnitTexts::of(l10n::tr().esim.units);
    // The unit changes at 1024: 1023 stays in MB, and 1536 / 1024 gives 1.5 GB. `amount` keeps the
    // decimal of a round figure ("2.0 GB") and `allowance` drops it ("2 GB").
    const struct {
        std::optional<double> mb;
        const char* amount;
        const char* allowance;
    } cases[] = {
        {std::nullopt, "—", nullptr}, {500, "500 MB", "500 MB"}, {1023, "1023 MB", "1023 MB"}, {1024, "1.0 GB", "1 GB"},
        {1536, "1.5 GB", "1.5 GB"},   {2048, "2.0 GB", "2 GB"},  {3072, "3.0 GB", "3 GB"},
    };
    for (const auto& c : cases) {
        // The dash for an unknown amount is not a Latin-1 character, so this column is read as
        // UTF-8.
        EXPECT_EQ(megabytesLabel(c.mb, units), QString::fromUtf8(c.amount));
        // `allowanceLabel()` is given a plain number, so the row without an amount skips it.
        if (c.allowance) {
            EXPECT_EQ(allowanceLabel(*c.mb, units), QLatin1String(c.allowance)) << *c.mb;
        }
    }
}

TEST(FormattersTest, MoneyLabels)
{
    // `dollars` leaves out the cents when they are zero. `whole` rounds halves up: 1250 cents is
    // 12.5 and gives 13, where rounding to even would give 12.
    const struct {
        qint64 cents;
        const char* dollars;
        const char* whole;
    } cents[] = {
        {0, "$0", "0"},         {1200, "$12", "12"}, {1250, "$12.50", "13"},
        {1249, "$12.49", "12"}, {5, "$0.05", "0"},   {150, "$1.50", "2"},
    };
    for (const auto& c : cents) {
        EXPECT_EQ(dollarPriceLabel(c.cents), QLatin1String(c.dollars)) << c.cents;
        EXPECT_EQ(wholeDollarsLabel(c.cents), QLatin1String(c.whole)) << c.cents;
    }
    // Refunds and the extremes of the range keep every digit.
    const struct {
        qint64 cents;
        const char* dollars;
    } edges[] = {
        {-1250, "$-12.50"},
        {-5, "$-0.05"},
        {std::numeric_limits<qint64>::max(), "$92233720368547758.07"},
        {std::numeric_limits<qint64>::min(), "$-92233720368547758.08"},
    };
    // The lowest value has no positive counterpart in `qint64`, so it cannot simply be negated,
    // and a `double` could not hold all the digits of either extreme.
    for (const auto& e : edges)
        EXPECT_EQ(dollarPriceLabel(e.cents), QLatin1String(e.dollars)) << e.cents;

    // Dollars go by the code in any case, or by an empty code, and put the sign in front. Other
    // codes follow the amount in capitals, and 1200 keeps its cents as "12.00".
    const struct {
        qint64 cents;
        const char* currency;
        const char* label;
    } priced[] = {
        {450, "USD", "$4.50"},    {450, "usd", "$4.50"},      {450, "", "$4.50"},
        {450, "eur", "4.50 EUR"}, {1200, "GBP", "12.00 GBP"},
    };
    for (const auto& c : priced)
        EXPECT_EQ(currencyPriceLabel(c.cents, QLatin1String(c.currency)), QLatin1String(c.label)) << c.currency;

    // Here the code leads, and an empty one leaves no space behind. 12.125 is exact in binary, so
    // it is a true tie, and it must round up to 12.13.
    const struct {
        double amount;
        const char* code;
        const char* label;
    } money[] = {
        {12, "USD", "USD 12.00"},
        {12.125, "EUR", "EUR 12.13"},
        {0.5, "", "0.50"},
        {1234.5, "USD", "USD 1234.50"},
    };
    for (const auto& c : money)
        EXPECT_EQ(moneyLabel(c.amount, QLatin1String(c.code)), QLatin1String(c.label)) << c.amount;
}

}  // namespace
}  // namespace korvel::ui
