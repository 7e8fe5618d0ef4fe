/*
 * Checks what is shown and done for an eSIM the user owns: its titles, state, expiry and usage,
 * the catalogue plan it matches, the notice after a failed load, its usage history by day and the
 * hand-off of its install link. Functions that depend on the time take the current moment and the
 * zone as arguments, so the results do not hang on the clock or zone of the machine. Install links
 * go to a RecordingLauncher in place of the system, and testing::wait runs the asynchronous launch
 * to its result before anything is compared.
 */
#include "features/auth/application/with_auto_refresh.h"
#include "features/esim/application/esim_install.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/application/esim_usage_history.h"
#include "features/esim/application/owned_esim_detail.h"
#include "platform/method_channel.h"

#include "esim_screens.h"
#include "kit/wait.h"
#include "utf8_text.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::opt;
using testing::u;

// Berlin is one hour ahead of UTC in March, so a "Z" time late in the evening is already the next
// local day there.
const QTimeZone kBerlinZone(QByteArrayLiteral("Europe/Berlin"));

// Takes the date and the clock time out of the text and reads them as Berlin time, because text
// without an offset would otherwise be parsed in the zone of the machine. "2026-03-10T12:00:00"
// becomes noon in Berlin, which is 11:00 UTC. An offset in the text would be dropped, so pass
// plain local times.
QDateTime berlin(const char* iso)
{
    return QDateTime(QDateTime::fromString(u(iso), Qt::ISODate).date(),
                     QDateTime::fromString(u(iso), Qt::ISODate).time(), kBerlinZone);
}

TEST(OwnedEsimDetailTest, Titles)
{
    struct Case {
        KorvelEsim esim;
        const char* title;
        const char* name;
    };
    // The country field outranks the list, so the title is Japan although the list says FR.
    KorvelEsim byCountry;
    byCountry.country = u(" jp ");
    byCountry.countries = {u("FR")};
    KorvelEsim single;
    single.countries = {u("fr")};
    KorvelEsim blankCountry;
    blankCountry.country = u("  ");
    blankCountry.countries = {u("fr")};
    blankCountry.planName = u("Plan A");
    KorvelEsim region;
    region.countries = {u("FR"), u("DE")};
    region.regionName = u(" Europe ");
    KorvelEsim withId;
    // Both numbers are set to show that the id wins over the order id.
    withId.id = 42;
    withId.orderId = 7;
    KorvelEsim withOrder;
    withOrder.orderId = 7;
    KorvelEsim iccidOnly;
    iccidOnly.iccid = u("8988247000001234567");
    KorvelEsim shortIccid;
    shortIccid.iccid = u("123");
    // The sources are tried in turn: country, region, id, order id, then the last four digits of
    // the ICCID. An ICCID of three digits is too short for that and leaves the plain "eSIM". The
    // name never shows an id or ICCID in these rows and goes straight to "eSIM".
    const Case cases[] = {
        {byCountry, "Japan", "Japan"},      {single, "France", "France"},
        {blankCountry, "France", "Plan A"},  // a blank country hides the single entry in the header
        {region, "Europe", "Europe"},       {withId, "korvel-42", "eSIM"},
        {withOrder, "korvel-7", "eSIM"},    {iccidOnly, "ICCID ····4567", "eSIM"},
        {shortIccid, "eSIM", "eSIM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(esimHeaderTitle(c.esim), u(c.title)) << c.title;
        EXPECT_EQ(esimHeaderName(c.esim), u(c.name)) << c.title;
    }
}

TEST(OwnedEsimDetailTest, StatesAndActivationLabels)
{
    struct Case {
        const char* state;
        bool expired;
        bool active;
        bool installable;
        const char* label;
    };
    // States are compared without regard to case or outer blanks. An active or installed eSIM
    // keeps the label "Active" even with the expired flag set, but the flag makes it not
    // installable. For kyc_pending the flag decides instead: "Expired" with it, "Not activated
    // yet" without. An unknown state counts as not yet activated and stays installable.
    const Case cases[] = {
        {"ACTIVE", false, true, true, "Active"},
        {" active", false, false, true, "Active"},
        {"installed", true, true, false, "Active"},
        {"exhausted", false, false, false, "Used up"},
        {"expired", false, false, false, "Expired"},
        {"kyc_pending", true, false, false, "Expired"},
        {"failed", false, false, false, "Activation failed"},
        {"refunded", false, false, false, "Refunded"},
        {" Suspended ", false, false, false, "Suspended"},
        {"unknown", false, false, true, "Not activated yet"},
        {"kyc_pending", false, false, true, "Not activated yet"},
    };
    for (const Case& c : cases) {
        KorvelEsim esim;
        esim.state = u(c.state);
        esim.expired = c.expired;
        EXPECT_EQ(isActiveEsim(esim), c.active) << c.state;
        EXPECT_EQ(isInstallableEsim(esim), c.installable) << c.state;
        // The label also depends on the wording that is passed in; the labels in the table hold
        // for liveDetail.
        EXPECT_EQ(esimActivationLabel(esim, EsimActivationWording::liveDetail), u(c.label)) << c.state;
    }
}

TEST(OwnedEsimDetailTest, ExpiryLabels)
{
    const QDateTime now = berlin("2026-03-10T12:00:00");
    struct Case {
        const char* expiresAt;
        bool expired;
        std::optional<QString> label;
    };
    // The distance is cut to whole days towards zero, so 36 hours give 1 day. The "Z" time is noon
    // in Berlin, exactly 5 days after now. The expired flag wins over the date, as the row a month
    // ahead shows, and text that is not a date gives no label.
    const Case cases[] = {
        {"2026-03-12T00:00:00", false, u("expires in 1 day")},  // 36 hours ahead
        {"2026-03-11 00:00:00", false, u("expires today")},     // 12 hours ahead, blank for T
        {"2026-03-10T00:00:00", false, u("expires today")},     // 12 hours ago truncates to 0
        {"2026-03-08T12:00:00", false, u("expired")},
        {"2026-03-15T11:00:00Z", false, u("expires in 5 days")},
        {"2026-04-10T12:00:00", true, u("expired")},
        {"", false, std::nullopt},
        {"soon", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(esimExpiresLabel(opt(c.expiresAt), c.expired, now, kBerlinZone), c.label) << c.expiresAt;
    EXPECT_EQ(esimExpiresLabel(std::nullopt, false, now, kBerlinZone), std::nullopt);
}

TEST(OwnedEsimDetailTest, AmountsValidityAndNetwork)
{
    // From 1024 MB on the amount is in gigabytes with one decimal, so 2048 reads "2.0 GB", whereas
    // the market plan drops the zero and shows "1 GB" for 1024.
    EXPECT_EQ(esimMbText(std::nullopt), u("—"));
    EXPECT_EQ(esimMbText(512), u("512 MB"));
    EXPECT_EQ(esimMbText(1536), u("1.5 GB"));
    EXPECT_EQ(esimMbText(2048), u("2.0 GB"));
    // The number must stand before "day", in any case and with or without a blank, so the 3 of
    // "3GB" is not taken for a validity.
    EXPECT_EQ(esimValidityDays(u("Japan 7 Days 3GB")), 7);
    EXPECT_EQ(esimValidityDays(u("30day pass")), 30);
    EXPECT_EQ(esimValidityDays(u("Japan 3GB")), std::nullopt);
    EXPECT_EQ(esimValidityDays(std::nullopt), std::nullopt);

    // One plan is filled step by step: 5G stays set when the carriers are added, which shows that
    // carrier names outrank it.
    EsimMarketPlan plan;
    EXPECT_EQ(esimNetworkText(std::nullopt), u("4G LTE"));
    EXPECT_EQ(esimNetworkText(plan), u("4G LTE"));
    plan.fiveG = true;
    EXPECT_EQ(esimNetworkText(plan), u("5G"));
    plan.carriers = {u("Docomo"), u("KDDI")};
    EXPECT_EQ(esimNetworkText(plan), u("Docomo · KDDI"));
}

TEST(OwnedEsimDetailTest, UsageBarAndDetailLine)
{
    // No percentage was sent, so it is worked out as 512 / 1536, a third, which has no exact
    // binary form and needs a tolerance.
    KorvelEsimUsage third{.totalMb = 1536, .usedMb = 512};
    const EsimUsageBar bar = esimUsageBar(third);
    EXPECT_NEAR(bar.percent, 100.0 / 3.0, 1e-9);
    // The percentage that was sent wins over 10 of 100 MB and is capped, so 140 gives 100 and not
    // 10.
    KorvelEsimUsage over{.totalMb = 100, .usedMb = 10, .usagePercent = 140};
    EXPECT_EQ(esimUsageBar(over).percent, 100.0);
    EXPECT_EQ(esimUsageBar(KorvelEsimUsage{}).percent, 0.0);

    KorvelEsim esim;
    esim.dataLabel = u(" 3 GB ");
    esim.expired = true;
    const QDateTime now = berlin("2026-03-10T12:00:00");
    // The escapes are Unicode isolates, which keep each amount in left-to-right order inside a
    // right-to-left text. They are part of the expected string.
    EXPECT_EQ(esimStatusDetail(esim, third, now, kBerlinZone), u("\u2066512 MB\u2069 / \u20661.5 GB\u2069 · expired"));
    EXPECT_EQ(esimStatusDetail(esim, std::nullopt, now, kBerlinZone), u("3 GB · expired"));
    esim.expired = false;
    // A usage record without amounts still counts as usage, so two dashes appear and not the "3
    // GB" label. Only a missing record falls back to that label.
    EXPECT_EQ(esimStatusDetail(esim, KorvelEsimUsage{}, now, kBerlinZone), u("\u2066—\u2069 / \u2066—\u2069"));
}

TEST(OwnedEsimDetailTest, MatchesTheCataloguePlan)
{
    const auto plan = [](const char* id, QStringList countries, std::optional<double> mb, std::optional<qint64> days,
                         bool topup = false) {
        KorvelEsimPlan p;
        p.id = u(id);
        p.countries = std::move(countries);
        p.dataMb = mb;
        p.validityDays = days;
        p.isTopup = topup;
        return p;
    };
    KorvelEsimCatalog catalog;
    // The order matters, because the first plan that fits is taken. For JP, 3072.2 MB and 7 days,
    // the entries fail in turn as a top-up, for two countries, for 1024 MB and for 10 days. A
    // validity of 0 does not rule a plan out, so "any-days" wins before the exact "later" is
    // reached.
    catalog.plans = {
        plan("topup", {u("JP")}, 3072, 7, true), plan("two", {u("JP"), u("KR")}, 3072, 7),
        plan("other-data", {u("jp")}, 1024, 7),  plan("other-days", {u("jp")}, 3072, 10),
        plan("any-days", {u("jp")}, 3072, 0),    plan("later", {u("JP")}, 3072, 7),
    };
    KorvelEsim esim;
    esim.countries = {u(" jp ")};
    esim.dataTotalMb = 3072.2;
    esim.planName = u("Japan 7 Days 3GB");
    EXPECT_EQ(matchEsimPlan(&catalog, esim)->id, u("any-days"));
    EXPECT_FALSE(matchEsimPlan(nullptr, esim).has_value());
    // Without data and a plan name there is nothing left to compare but the country, so the first
    // single-country plan that is no top-up fits.
    esim.dataTotalMb.reset();
    esim.planName.reset();
    EXPECT_EQ(matchEsimPlan(&catalog, esim)->id, u("other-data"));
    // An eSIM for two countries matches nothing, even though "two" lists the same pair.
    esim.countries = {u("JP"), u("KR")};
    EXPECT_FALSE(matchEsimPlan(&catalog, esim).has_value());
}

TEST(OwnedEsimDetailTest, NoticesOfAFailedLoad)
{
    // The error is packed as an exception pointer because esimDetailNotice has to sort exceptions
    // of unrelated types.
    const auto api = [](int status, std::optional<QString> detail = std::nullopt) {
        return std::make_exception_ptr(KorvelApiException(Problem::fallback(status, std::move(detail))));
    };
    struct Case {
        std::exception_ptr error;
        EsimDetailNotice notice;
    };
    // Being signed out can arrive as a 401 or as either of two exception types, and all three must
    // give the same notice. Whatever has no notice of its own, such as a 403 or a plain
    // runtime_error, ends as a connection problem.
    const Case cases[] = {
        {api(401), EsimDetailNotice::signedOut},
        {api(404), EsimDetailNotice::notFound},
        {api(429), EsimDetailNotice::retryAfter},
        {api(403), EsimDetailNotice::connection},
        {api(500), EsimDetailNotice::connection},
        {std::make_exception_ptr(KorvelTransportException(u("timeout"))), EsimDetailNotice::connection},
        {std::make_exception_ptr(SignedOutException()), EsimDetailNotice::signedOut},
        {std::make_exception_ptr(EsimSignedOutError()), EsimDetailNotice::signedOut},
        {std::make_exception_ptr(std::runtime_error("other")), EsimDetailNotice::connection},
    };
    for (const Case& c : cases)
        EXPECT_EQ(esimDetailNotice(c.error), c.notice);
    // The wait is read from the detail text. Without a detail, without a number in it, or with a
    // number far too large, it is 30 seconds.
    EXPECT_EQ(esimRetryAfterSeconds(Problem::fallback(429, u("retry in 45s"))), 45);
    EXPECT_EQ(esimRetryAfterSeconds(Problem::fallback(429, u("slow down"))), 30);
    EXPECT_EQ(esimRetryAfterSeconds(Problem::fallback(429)), 30);
    EXPECT_EQ(esimRetryAfterSeconds(Problem::fallback(429, u("in 99999999999999 s"))), 30);
}

TEST(OwnedEsimDetailTest, KycLinksOpenOnlyAsHttpsWithAHost)
{
    struct Case {
        std::optional<QString> link;
        bool opens;
    };
    const Case cases[] = {
        {u("https://kyc.example.com/start?id=1"), true},
        {u("HTTPS://kyc.example.com"), true},
        {u("http://kyc.example.com"), false},
        {u("javascript:alert(1)"), false},
        {u("file:///etc/passwd"), false},
        {u("https:///no-host"), false},
        {u("kyc.example.com/start"), false},
        {u(""), false},
        {std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(esimKycLink(c.link).has_value(), c.opens) << c.link.value_or(u("<none>")).toStdString();
}

TEST(EsimUsageHistoryTest, GroupsByTheCalendarDayOfEachTimestamp)
{
    const auto snapshot = [](const char* at, std::optional<double> used = std::nullopt) {
        return KorvelEsimUsage{.usedMb = used, .snapshotAt = opt(at)};
    };
    // The records are out of order on purpose, with an unreadable time among them, so the order of
    // the groups cannot simply be the order of arrival.
    const std::vector<KorvelEsimUsage> history{
        snapshot("2026-03-10T08:00:00", 100), snapshot("garbage"),
        snapshot("2026-03-09T23:59:00", 50),  snapshot("2026-03-10 20:15:00", 200),
        snapshot("2026-03-04T10:00:00"),      snapshot("2026-03-03T10:00:00"),
    };
    const std::vector<EsimUsageDateGroup> groups =
        groupEsimUsageByDate(history, berlin("2026-03-10T22:00:00"), kBerlinZone);
    ASSERT_EQ(groups.size(), 5u);
    // The days run from newest to oldest, with the group of unreadable times ahead of them all.
    EXPECT_EQ(groups[0].label, u("EARLIER"));
    EXPECT_EQ(groups[1].label, u("TODAY"));
    ASSERT_EQ(groups[1].items.size(), 2u);
    EXPECT_EQ(esimUsageTimeOnly(groups[1].items[0].snapshotAt), u("08:00"));
    EXPECT_EQ(esimUsageTimeOnly(groups[1].items[1].snapshotAt), u("20:15"));
    EXPECT_EQ(groups[2].label, u("YESTERDAY"));
    // Relative labels reach back six days here; the 3rd, seven days before the 10th, already shows
    // its plain date.
    EXPECT_EQ(groups[3].label, u("6 DAYS AGO"));
    EXPECT_EQ(groups[4].label, u("2026-03-03"));
    // A time that cannot be read is shown as it came, while an empty one gives nothing.
    EXPECT_EQ(esimUsageTimeOnly(u("garbage")), u("garbage"));
    EXPECT_EQ(esimUsageTimeOnly(u("")), std::nullopt);
}

TEST(EsimUsageHistoryTest, AZuluTimeKeepsItsUtcDate)
{
    // 23:30 UTC on the 10th is already the 11th in Berlin; the snapshot stays on the 10th.
    const auto groups = groupEsimUsageByDate({KorvelEsimUsage{.snapshotAt = u("2026-03-10T23:30:00Z")}},
                                             berlin("2026-03-11T09:00:00"), kBerlinZone);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].label, u("YESTERDAY"));
    // The clock time stays in UTC as well; in Berlin it would be 00:30.
    EXPECT_EQ(esimUsageTimeOnly(u("2026-03-10T23:30:00Z")), u("23:30"));
}

TEST(EsimUsageHistoryTest, AnOffsetTimeFallsOnItsUtcDayAndTime)
{
    // The offset is applied before the date is taken: 02:00 at +05:30 is 20:30 UTC on the 10th,
    // and 20:15 at -05:00 is 01:15 UTC on the 11th. A blank in place of the T changes nothing.
    const struct {
        const char* snapshot;
        const char* label;  // seen from Berlin at 09:00 on the 11th
        const char* time;
    } cases[] = {
        {"2026-03-10T23:30:00Z", "YESTERDAY", "23:30"},
        {"2026-03-11T02:00:00+05:30", "YESTERDAY", "20:30"},
        {"2026-03-10T20:15:00-05:00", "TODAY", "01:15"},
        {"2026-03-10 20:15:00-05:00", "TODAY", "01:15"},
    };
    for (const auto& c : cases) {
        const auto groups = groupEsimUsageByDate({KorvelEsimUsage{.snapshotAt = u(c.snapshot)}},
                                                 berlin("2026-03-11T09:00:00"), kBerlinZone);
        ASSERT_EQ(groups.size(), 1u) << c.snapshot;
        EXPECT_EQ(groups[0].label, u(c.label)) << c.snapshot;
        EXPECT_EQ(esimUsageTimeOnly(u(c.snapshot)), u(c.time)) << c.snapshot;
    }
}

TEST(EsimUsageHistoryTest, DayLabels)
{
    const QDateTime now = berlin("2026-03-10T12:00:00");
    struct Case {
        const char* key;
        const char* label;
    };
    // A day in the future keeps its date, and a key without three parts comes back unchanged. An
    // unreadable year or month acts as if it were the current one, so "2026-xx-09" is the 9th of
    // March and reads "YESTERDAY".
    const Case cases[] = {
        {"unknown", "EARLIER"}, {"2026-03-10", "TODAY"}, {"2026-03-08", "2 DAYS AGO"}, {"2026-03-11", "2026-03-11"},
        {"2026-03", "2026-03"}, {"x-03-10", "TODAY"},    {"2026-xx-09", "YESTERDAY"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(esimUsageDayLabel(u(c.key), now, kBerlinZone), u(c.label)) << c.key;
}

TEST(EsimUsageHistoryTest, AmountsAndSeries)
{
    EXPECT_EQ(esimUsageAmount(KorvelEsimUsage{.usedMb = 2048}), u("2.0 GB"));
    // Without megabytes the percentage is shown, rounded to a whole number.
    EXPECT_EQ(esimUsageAmount(KorvelEsimUsage{.usagePercent = 37.6}), u("38%"));
    EXPECT_EQ(esimUsageAmount(KorvelEsimUsage{}), u("—"));
    // A record with neither value is left out, so four records give three points and positions no
    // longer line up with the input. Where both values are set, the megabytes win, hence 5 and not
    // 90.
    const std::vector<double> series =
        esimUsageSeries({KorvelEsimUsage{.usedMb = 100}, KorvelEsimUsage{}, KorvelEsimUsage{.usagePercent = 40},
                         KorvelEsimUsage{.usedMb = 5, .usagePercent = 90}});
    EXPECT_EQ(series, (std::vector<double>{100, 40, 5}));
}

// Takes the place of the system launcher: it keeps each address it is given and can be told to
// refuse.
class RecordingLauncher final : public UrlLauncher {
public:
    QCoro::Task<> launch(const QUrl& url) override
    {
        // Stored before the refusal, so that a failed attempt still counts as tried.
        opened.push_back(url);
        if (!opens)
            throw PlatformException(QStringLiteral("unsupported_scheme"), QStringLiteral("refused"));
        // Makes the function a coroutine, so the exception above is carried by the task and comes
        // out when the caller awaits it.
        co_return;
    }

    bool opens = true;
    std::vector<QUrl> opened;
};

TEST(EsimInstallTest, HandsOnlyAnLpaLinkToTheSystem)
{
    struct Case {
        std::optional<QString> lpa;
        std::optional<QString> activationCode;
        bool opens;
        bool tried;
        bool launched;
    };
    // The lpa field is used first, trimmed and with its scheme in any case; the activation code is
    // the fallback. A refused link gives tried without launched, and the exception does not
    // escape. Other schemes, and a code without a scheme, must not reach the launcher at all.
    const Case cases[] = {
        {u("LPA:1$smdp.example.com$CODE"), std::nullopt, true, true, true},
        {u("  LPA:1$smdp.example.com$CODE "), std::nullopt, false, true, false},
        {std::nullopt, u("  LPA:1$smdp.example.com$CODE"), true, true, true},
        {std::nullopt, u("lpa:1$smdp.example.com$CODE"), true, false, false},  // the code must start with "LPA:"
        {u("lpa:1$host$code"), std::nullopt, true, true, true},
        {u("https://evil.example.com/x"), std::nullopt, true, false, false},
        {u("file:///bin/sh"), std::nullopt, true, false, false},
        {u("1$smdp.example.com$CODE"), std::nullopt, true, false, false},
        {std::nullopt, std::nullopt, true, false, false},
    };
    for (const Case& c : cases) {
        KorvelEsim esim;
        esim.lpa = c.lpa;
        esim.activationCode = c.activationCode;
        // A fresh launcher for each row keeps the count of opened addresses to that row.
        auto launcher = std::make_shared<RecordingLauncher>();
        launcher->opens = c.opens;
        const EsimInstallLaunchResult result = testing::wait(launchEsimInstall(launcher, esim));
        SCOPED_TRACE(c.lpa.value_or(c.activationCode.value_or(u("<none>"))).toStdString());
        EXPECT_EQ(result.launched, c.launched);
        EXPECT_EQ(result.tried.size(), c.tried ? 1u : 0u);
        EXPECT_EQ(launcher->opened.size(), c.tried ? 1u : 0u);
        for (const QUrl& url : launcher->opened)
            EXPECT_EQ(url.scheme().toLower(), u("lpa"));
    }
    EXPECT_EQ(toString(EsimInstallLaunchTarget::lpa), u("EsimInstallLaunchTarget.lpa"));
}

TEST(EsimInstallTest, SplitsTheManualCode)
{
    struct Case {
        std::optional<QString> activationCode;
        std::optional<QString> smdp;
        std::optional<QString> address;
        std::optional<QString> code;
    };
    // The code is split at "$", with the address second and the code third, and further parts are
    // dropped, so "ABC$extra" gives "ABC". An address set on the eSIM wins over the one in the
    // code. With fewer than three parts, or without "LPA:" right at the start, the whole text is
    // kept as the code.
    const Case cases[] = {
        {u("LPA:1$smdp.example.com$ABC-123"), std::nullopt, u("smdp.example.com"), u("ABC-123")},
        {u("LPA:1$smdp.example.com$ABC$extra"), u("given.example.com"), u("given.example.com"), u("ABC")},
        {u("LPA:1$only-one"), u("given.example.com"), u("given.example.com"), u("LPA:1$only-one")},
        {u("LPA:1$only-one"), std::nullopt, std::nullopt, u("LPA:1$only-one")},
        {u(" LPA:1$a$b"), std::nullopt, std::nullopt, u(" LPA:1$a$b")},  // not trimmed
        {u("PLAINCODE"), u("smdp"), u("smdp"), u("PLAINCODE")},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        KorvelEsim esim;
        esim.activationCode = c.activationCode;
        esim.smdpAddress = c.smdp;
        const EsimManualInstall manual = esimManualInstall(esim);
        EXPECT_EQ(manual.smdpAddress, c.address) << c.activationCode.value_or(u("<none>")).toStdString();
        EXPECT_EQ(manual.activationCode, c.code) << c.activationCode.value_or(u("<none>")).toStdString();
    }
}

TEST(EsimInstallTest, DecodesBase64QrImages)
{
    const auto withQr = [](const char* source, std::optional<QString> src) {
        KorvelEsim esim;
        esim.qr = KorvelEsimQr{u(source), std::move(src)};
        return esim;
    };
    // Both forms give the same bytes, since the part of a data address up to the comma is removed
    // before decoding.
    EXPECT_EQ(esimQrImageBytes(withQr("base64", u("aGVsbG8="))), QByteArray("hello"));
    EXPECT_EQ(esimQrImageBytes(withQr("base64", u("data:image/png;base64,aGVsbG8="))), QByteArray("hello"));
    // Text with characters outside the Base64 alphabet gives nothing, not the part that could be
    // decoded.
    EXPECT_FALSE(esimQrImageBytes(withQr("base64", u("!!not base64!!"))).has_value());
    EXPECT_FALSE(esimQrImageBytes(withQr("url", u("aGVsbG8="))).has_value());
    EXPECT_FALSE(esimQrImageBytes(withQr("base64", u(""))).has_value());
    EXPECT_FALSE(esimQrImageBytes(KorvelEsim{}).has_value());
}

TEST(EsimInstallTest, AQrPictureIsShownOnlyWhenItDecodesToAPictureOfSaneSize)
{
    const QByteArray picture = testing::checkerPng({180, 180}).toBase64();
    const struct {
        const char* name;
        const char* source;
        QString src;
        // One pixel over the limit on one side is enough to make a picture unavailable, however
        // small the other side is.
        std::optional<QSize> shown;  // none: no picture sent; an invalid size: sent but unavailable
    } cases[] = {
        {"a picture", "base64", QString::fromLatin1(picture), QSize(180, 180)},
        {"a data address", "base64", u("data:image/png;base64,") + QString::fromLatin1(picture), QSize(180, 180)},
        {"not Base64", "base64", u("!!not base64!!"), QSize()},
        {"not a picture", "base64", u("aGVsbG8="), QSize()},
        {"too wide", "base64", QString::fromLatin1(testing::checkerPng({kMaxQrPictureSide + 1, 20}).toBase64()),
         QSize()},
        {"too much text", "base64", QString(kMaxQrPictureText + 4, u'A'), QSize()},
        {"another source", "url", QString::fromLatin1(picture), std::nullopt},
        {"empty", "base64", QString(), std::nullopt},
    };
    for (const auto& c : cases) {
        KorvelEsim esim;
        esim.qr = KorvelEsimQr{u(c.source), c.src};
        const std::optional<QImage> decoded = esimQrPicture(esim);
        // The test stops here on a mismatch, because the size below is read from the expected
        // value, which must then be present.
        ASSERT_EQ(decoded.has_value(), c.shown.has_value()) << c.name;
        if (decoded) {
            // A null QImage reports 0 by 0 while QSize() is invalid at -1 by -1, so the null case
            // is mapped by hand to match the table.
            EXPECT_EQ(decoded->isNull() ? QSize() : decoded->size(), *c.shown) << c.name;
        }
    }
    EXPECT_FALSE(esimQrPicture(KorvelEsim{}).has_value());
}

}  // namespace
}  // namespace korvel
