#include "features/settings/presentation/korvel_settings_view_model.h"
#include "features/vpn/presentation/korvel_locations_view_model.h"
#include "features/vpn/presentation/korvel_vpn_home_view_model.h"
#include "features/vpn/presentation/vpn_diagnostics_drawer_model.h"
#include "features/vpn/presentation/vpn_home_rules.h"
#include "features/vpn/presentation/vpn_live_diag_models.h"

#include "api/shared_providers.h"
#include "channel_hub.h"
#include "dev_config.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/application/vpn_system_probe_provider.h"
#include "features/vpn/data/traffic_history.h"
#include "gen/app_locale_utils.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/router.h"
#include "ui/korvel/formatters/amount_labels.h"
#include "ui/korvel/korvel_text.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "ui/korvel/widgets/network_graph.h"

#include "screen_reader.h"
#include "signed_in_app.h"
#include "vpn_account_backend.h"

#include "../../korvel_vpn/tests/desktop_test_support.h"

#include "app/korvel_app.h"
#include "kit/app/accessibility_check.h"
#include "kit/app/journey_kit.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/page_kit.h"
#include "kit/fake_clock.h"

#include "errors.h"

#include "right_to_left_line.h"
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace korvel {
namespace {

using namespace std::chrono_literals;
using korvel::testing::ScriptedReply;
using korvel::testing::sublinkAnswer;
using S = EngineStage;

// An absent name and an empty one are different inputs here: `std::nullopt` makes the nameless
// subscription that the chooser skips in scoring. The defaults describe a usable subscription, so
// a row spells out a flag only when that flag is its subject.
KorvelVpnSubscription subscription(const char* subId, std::optional<QString> name, bool enabled = true,
                                   bool expired = false)
{
    KorvelVpnSubscription s;
    s.subId = QString::fromLatin1(subId);
    s.name = std::move(name);
    s.enabled = enabled;
    s.expired = expired;
    return s;
}

// The default id is the same number the flow tests pass to `sublinkAnswer`, so the legacy link
// answer belongs to the service picked. Change the two together.
MobileService service(const char* name, qint64 id = 3)
{
    return MobileService{.id = id, .name = QString::fromUtf8(name)};
}

// Only the display name varies; the link is the same for every node and ends in `#Tokyo`. Tests
// that need to tell picks apart by link compare it with `kVlessLink`, which has the same host but
// ends in `#Berlin`.
vpn::VpnNode node(const char* name)
{
    return vpn::VpnNode(QString::fromUtf8(name), QStringLiteral("vless"), QStringLiteral("vless.example.net"), 443,
                        QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net"
                                       "?sni=www.example.com#Tokyo"),
                        vpn::VpnProtocolKind::vless);
}

// Any character outside a to z ends a word once the text is lower-cased, and runs shorter than
// three letters are dropped. So "Pro2Max pro" splits at the digit into "pro", "max" and "pro",
// which the set folds to two words, while "Café" stops at the accented letter and leaves "caf".
TEST(VpnHomeRulesTest, WordsAreLowerCaseLettersOfThreeOrMore)
{
    const struct {
        const char* text;
        QSet<QString> words;
    } cases[] = {
        {"", {}},
        {"Germany Pro 100", {"germany", "pro"}},
        {"us uk DE", {}},
        {"germany-pro", {"germany", "pro"}},
        {"Pro2Max pro", {"pro", "max"}},
        {"Café Tokyo", {"caf", "tokyo"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokenize(QString::fromUtf8(c.text)), c.words) << c.text;
}

// Candidates must be enabled and have an id, and expired ones count only when nothing else is
// left. The score is the number of words shared with the plan: "Germany Pro 100" gives {germany,
// pro}, so "Japan pro" scores 1 and "germany-pro" scores 2 and wins in either order. With "Japan
// pro" and "France pro" both at 1, the first listed stays chosen.
TEST(VpnHomeRulesTest, ASubscriptionIsChosenByStateThenByWordsWithTiesGoingToTheFirst)
{
    const struct {
        const char* name;
        const char* plan;
        std::vector<KorvelVpnSubscription> subscriptions;
        // Without a value the row expects no subscription at all, which is a different result from
        // falling back to the first candidate.
        std::optional<const char*> chosen;
    } cases[] = {
        {"no subscriptions", "Germany Pro", {}, std::nullopt},
        {"disabled or without id only",
         "Germany Pro",
         {subscription("a", "Germany", false), subscription("", "Germany Pro")},
         std::nullopt},
        {"a single candidate needs no shared word", "Germany Pro", {subscription("a", "Japan")}, "a"},
        {"the best score wins",
         "Germany Pro 100",
         {subscription("a", "Japan pro"), subscription("b", "germany-pro")},
         "b"},
        {"in the order given: the first scores higher",
         "Germany Pro 100",
         {subscription("a", "germany-pro"), subscription("b", "Japan pro")},
         "a"},
        {"a tie at the best score goes to the first candidate",
         "Germany Pro",
         {subscription("a", "Japan pro"), subscription("b", "France pro")},
         "a"},
        {"a tie below a better one does not matter",
         "Germany Pro",
         {subscription("a", "Japan pro"), subscription("b", "Germany pro"), subscription("c", "France pro")},
         "b"},
        {"no shared word: the first candidate",
         "Germany Pro",
         {subscription("a", "Japan"), subscription("b", "France")},
         "a"},
        {"not expired before expired",
         "Germany Pro",
         {subscription("a", "Germany Pro", true, true), subscription("b", "Japan")},
         "b"},
        {"only expired ones: still one of them",
         "Germany Pro",
         {subscription("a", "Japan", true, true), subscription("b", "Germany", true, true)},
         "b"},
        {"a nameless subscription is skipped in scoring but stays first",
         "Germany Pro",
         {subscription("a", std::nullopt), subscription("b", "Japan")},
         "a"},
        {"a nameless one does not take a real match",
         "Germany Pro",
         {subscription("a", std::nullopt), subscription("b", "Germany")},
         "b"},
        {"short words never count", "US Pro", {subscription("a", "UK"), subscription("b", "US")}, "a"},
    };
    for (const auto& c : cases) {
        const auto chosen = pickSubscriptionForService(c.subscriptions, service(c.plan));
        // This has to be a fatal check: the next step dereferences `c.chosen` whenever something
        // was chosen, which is valid only if the row expects a choice too.
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value()) << c.name;
        if (chosen) {
            EXPECT_EQ(chosen->subId, QString::fromLatin1(*c.chosen)) << c.name;
        }
    }
}

// Falling back means trying the older link endpoint in place of the subscriptions. Of the HTTP
// statuses listed, 502 and 503 do so, while 504 surfaces like 500, 401 and 404. A time-out seen by
// the client is a transport failure and does fall back, and an engine refusal has an outcome of
// its own.
TEST(VpnHomeRulesTest, OnlyTransportFailuresAndGatewayAnswersFallBack)
{
    // The rule takes an `exception_ptr`, so the errors are stored without being thrown. The
    // concrete type inside the pointer matters, because the same table also holds a plain
    // `runtime_error` that must not be taken for an API answer.
    const auto api = [](int status) { return std::make_exception_ptr(KorvelApiException(Problem::fallback(status))); };
    const struct {
        const char* name;
        std::exception_ptr error;
        TypedRailOutcome outcome;
    } cases[] = {
        {"500", api(500), TypedRailOutcome::surface},
        {"502", api(502), TypedRailOutcome::fallback},
        {"503", api(503), TypedRailOutcome::fallback},
        {"504", api(504), TypedRailOutcome::surface},
        {"401", api(401), TypedRailOutcome::surface},
        {"404", api(404), TypedRailOutcome::surface},
        {"transport", std::make_exception_ptr(KorvelTransportException(QStringLiteral("timed out"))),
         TypedRailOutcome::fallback},
        {"engine refusal", std::make_exception_ptr(EngineRefusedException(EngineRefusedReason::emptyUris)),
         TypedRailOutcome::refused},
        {"anything else", std::make_exception_ptr(std::runtime_error("keychain")), TypedRailOutcome::surface},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedRailOutcome(c.error), c.outcome) << c.name;
}

// A node outranks a service: with "Japan 5" and "San Jose" both set, the place is San Jose. Names
// are cleaned before use, so "VMess+WS | Los Angeles #2" loses its protocol part and its number
// and becomes "Los Angeles", with the country US found from the city. A name made only of protocol
// words, such as "vmess", is kept rather than emptied.
TEST(VpnHomeRulesTest, TheEgressPlaceComesFromTheFirstPick)
{
    const QString us = flagForCc(QStringLiteral("US"));
    const struct {
        const char* name;
        VpnPicks picks;
        VpnLocationView location;
        const char* place;
    } cases[] = {
        {"nothing picked", {}, {std::nullopt, std::nullopt, QStringLiteral("—"), false}, "—"},
        {"a node with a protocol part",
         {.node = node("VMess+WS | Los Angeles #2")},
         {QStringLiteral("Los Angeles"), QStringLiteral("US"), us, true},
         "Los Angeles, US"},
        {"a node whose last kept part is the number",
         {.node = node("VMess | Los Angeles | #2")},
         {QString(), QStringLiteral("US"), us, true},
         ", US"},
        {"a node in no known country",
         {.node = node("vless | Tokyo #3")},
         {QStringLiteral("Tokyo"), std::nullopt, QStringLiteral("🌐"), true},
         "Tokyo"},
        {"only protocol words",
         {.node = node("vmess")},
         {QStringLiteral("vmess"), std::nullopt, QStringLiteral("🌐"), true},
         "vmess"},
        {"a service without a known country",
         {.service = service("VPN")},
         {QStringLiteral("VPN"), QStringLiteral("—"), QStringLiteral("🌐"), true},
         "VPN, —"},
        {"a service plan with a number",
         {.service = service("Germany Pro 100")},
         {QStringLiteral("Germany Pro"), QStringLiteral("DE"), flagForCc(QStringLiteral("DE")), true},
         "Germany Pro, DE"},
        {"the node before the service",
         {.service = service("Japan 5"), .node = node("San Jose")},
         {QStringLiteral("San Jose"), QStringLiteral("US"), us, true},
         "San Jose, US"},
    };
    for (const auto& c : cases) {
        const VpnLocationView location = resolveLocation(c.picks.dev, c.picks.service, c.picks.node);
        EXPECT_EQ(location, c.location) << c.name;
        // The row with nothing picked is unresolved, so only its location is compared and its
        // `place` column is not read.
        if (location.resolved) {
            EXPECT_EQ(egressPlace(location), QString::fromUtf8(c.place)) << c.name;
        }
    }
    // The rows build their expected flags with `flagForCc` itself, so on their own they would
    // accept a wrong flag on both sides. This pins the function to a literal; the next line shows
    // that a code that is not two letters gets the same globe as an unknown country.
    EXPECT_EQ(us, QStringLiteral("🇺🇸"));
    EXPECT_EQ(flagForCc(QStringLiteral("usa")), QStringLiteral("🌐"));
}

// Bytes, KB and MB are written whole: 1536 / 1024 is 1.5 and reads "2 KB". From GB on, small
// amounts keep one decimal when it is not zero, so 1.5 GB stays "1.5 GB" but 2 GB has no ".0", and
// 10.5 GB is already written whole as "11 GB".
TEST(VpnHomeRulesTest, ByteCountsAreWrittenInUnitsOf1024)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {5 * 1024 * 1024, "5 MB"},
        {qint64(1.5 * (1LL << 30)), "1.5 GB"},
        {2LL << 30, "2 GB"},
        {qint64(10.5 * (1LL << 30)), "11 GB"},
        {1LL << 40, "1 TB"},
        {qint64(2.5 * (1LL << 40)), "2.5 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::byteCountLabel(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// The percentage is use over the throttle limit, capped at 100: 1 GiB of 10 GiB is 10%, 11 of 10
// is 100%, and 1 byte of 8 is 12.5%, shown as 13%. A throttle limit of zero gives 0% instead of a
// division by zero. The accent tint starts at the warning itself, so a warning of zero is already
// reached with nothing used.
TEST(VpnHomeRulesTest, TheUsageBarFollowsTheThresholds)
{
    using Tint = UsageBarView::Tint;
    const auto usage = [](qint64 used, qint64 warning, qint64 throttle, bool throttled = false) {
        VpnUsage u;
        u.bytesUsed = used;
        u.bytesWarningAt = warning;
        u.bytesThrottleAt = throttle;
        u.throttleActive = throttled;
        return AsyncValue<VpnUsage>::data(u);
    };
    const qint64 gib = 1LL << 30;
    const struct {
        const char* name;
        AsyncValue<VpnUsage> value;
        const char* left;
        const char* right;
        // No value means no bar is filled at all, which the view uses while there are no figures
        // to show. That is different from a bar at 0%, which still has a tint.
        std::optional<Tint> fill;
        Tint rightTint;
        bool throttledLine;
    } cases[] = {
        {"below the warning", usage(gib, 8 * gib, 10 * gib), "USAGE · \u20661 GB\u2069 / \u206610 GB\u2069", "10%",
         Tint::positive, Tint::muted, false},
        {"exactly at the warning", usage(8 * gib, 8 * gib, 10 * gib), "USAGE · \u20668 GB\u2069 / \u206610 GB\u2069",
         "80%", Tint::accent, Tint::accent, false},
        {"no warning threshold", usage(0, 0, 10 * gib), "USAGE · \u20660 B\u2069 / \u206610 GB\u2069", "0%",
         Tint::accent, Tint::accent, false},
        {"no throttle threshold", usage(gib, 8 * gib, 0), "USAGE · \u20661 GB\u2069 / \u20660 B\u2069", "0%",
         Tint::positive, Tint::muted, false},
        {"throttled", usage(11 * gib, 8 * gib, 10 * gib, true), "USAGE · \u206611 GB\u2069 / \u206610 GB\u2069", "100%",
         Tint::danger, Tint::danger, true},
        {"a half rounds away from zero", usage(1, 100, 8), "USAGE · \u20661 B\u2069 / \u20668 B\u2069", "13%",
         Tint::positive, Tint::muted, false},
        {"loading", AsyncValue<VpnUsage>::loading(), "USAGE · …", "—", std::nullopt, Tint::muted, false},
        {"failed", AsyncValue<VpnUsage>::error(std::make_exception_ptr(std::runtime_error("x"))),
         "USAGE · USAGE UNAVAILABLE", "—", std::nullopt, Tint::muted, false},
        {"a failed reload hides the last figures",
         usage(gib, 8 * gib, 10 * gib).reloading().failed(std::make_exception_ptr(std::runtime_error("x"))),
         "USAGE · USAGE UNAVAILABLE", "—", std::nullopt, Tint::muted, false},
    };
    for (const auto& c : cases) {
        const UsageBarView view = usageBarView(c.value);
        EXPECT_EQ(view.left, QString::fromUtf8(c.left)) << c.name;
        EXPECT_EQ(view.right, QString::fromUtf8(c.right)) << c.name;
        EXPECT_EQ(view.fill, c.fill) << c.name;
        EXPECT_EQ(view.rightTint, c.rightTint) << c.name;
        // The table checks only whether there is a throttle line; its exact words are compared
        // once after the loop.
        EXPECT_EQ(!view.throttled.isEmpty(), c.throttledLine) << c.name;
    }
    EXPECT_EQ(usageBarView(usage(11 * gib, 8 * gib, 10 * gib, true)).throttled, QStringLiteral("Throttled · 5/1 Mbps"));
    // Loading and failed share the dash, the muted tint and the missing fill, so the error is also
    // reported by a flag of its own.
    EXPECT_TRUE(usageBarView(AsyncValue<VpnUsage>::error(std::make_exception_ptr(std::runtime_error("x")))).failed);
}

// In a right-to-left line each amount still reads left to right with its unit after it, and the
// amount used comes first in the line's own direction: the amounts are isolated left-to-right runs.
TEST(VpnHomeRulesTest, TheUsageAmountsReadLeftToRightInARightToLeftLine)
{
    VpnUsage u;
    u.bytesUsed = 132LL << 30;
    u.bytesWarningAt = 400LL << 30;
    u.bytesThrottleAt = 466LL << 30;
    // `LocaleSettings` is a single instance for the whole process. The line is built while Arabic
    // is set, and English is put back before the checks on the line, so that one of them returning
    // early does not leave Arabic for the tests that follow.
    ASSERT_EQ(testing::wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::arEg)), l10n::AppLocale::arEg);
    const QString line = usageBarView(AsyncValue<VpnUsage>::data(u)).left;
    (void)testing::wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::en));

    const testing::RightToLeftLine shown(line, ui::KorvelText::mono({}, 9).font);
    // The two positions are told apart by the first digit of the amount: "132 GB" starts with 1
    // and sets `used`, while "466 GB" sets `cap`. Changing the figures above means checking that
    // this still separates them.
    qreal used = 0;
    qreal cap = 0;
    for (const QString& amount : {QStringLiteral("132 GB"), QStringLiteral("466 GB")}) {
        const qsizetype start = line.indexOf(amount);
        // `indexOf` gives -1 when the amount is not found, and the positions asked for below would
        // then be meaningless, so the test stops here. Zero is refused as well, because a label
        // comes before the amounts.
        ASSERT_GT(start, 0) << amount.toStdString() << " in " << line.toStdString();
        EXPECT_TRUE(shown.readsLeftToRight(start, amount.size())) << amount.toStdString();
        (amount.startsWith(u'1') ? used : cap) = shown.x(start + 1);
    }
    // Positions are measured from the left edge, so the amount that is read first in a
    // right-to-left line has the larger x.
    EXPECT_GT(used, cap) << "read from the right, the amount used comes before the cap";
}

// The clock is clamped at both ends, to 00:00:00 below zero and to 99:59:59 from 359999 seconds
// up. The countdown is what remains of the current hour: 400000 is 111 hours and 400 seconds,
// leaving 3200 seconds or 53:20. A full hour reads 60:00 rather than 00:00, and -5 counts as five
// seconds before an hour ends, giving 00:05.
TEST(VpnHomeRulesTest, TimersReadAsClocksAndCountdowns)
{
    const struct {
        qint64 seconds;
        const char* clock;
        const char* rekey;
    } cases[] = {
        {-5, "00:00:00", "00:05"},     {0, "00:00:00", "60:00"},      {59, "00:00:59", "59:01"},
        {3599, "00:59:59", "00:01"},   {3600, "01:00:00", "60:00"},   {3601, "01:00:01", "59:59"},
        {359999, "99:59:59", "00:01"}, {400000, "99:59:59", "53:20"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elapsedClock(c.seconds), QString::fromLatin1(c.clock)) << c.seconds;
        EXPECT_EQ(rekeyCountdown(c.seconds), QString::fromLatin1(c.rekey)) << c.seconds;
    }
}

TEST(VpnHomeRulesTest, TheDrawerValuesAreAFunctionOfTheTick)
{
    // Recomputes the generator for its first step: the fractional part of |sin(1) * 10000|. That
    // product is about 8414.7098, so the fraction is 0.7098 and the ping is 6 + 0.7098 * 4 = 8.84,
    // rounded to 9. Tick 0 therefore uses the seed 1, not 0.
    const double r1 = std::abs(std::sin(1.0) * 10000) - std::floor(std::abs(std::sin(1.0) * 10000));
    EXPECT_EQ(drawerPing(0), int(std::lround(6 + r1 * 4)));
    // The fraction lies from 0 up to 1, so the ping stays within 6 and 10 whatever the tick. The
    // egress latency moves around the measured value passed in, here 40, by at most one below and
    // two above.
    for (int tick = 0; tick < 200; ++tick) {
        EXPECT_GE(drawerPing(tick), 6);
        EXPECT_LE(drawerPing(tick), 10);
        const int egress = *drawerEgressLatency(tick, 40);
        EXPECT_GE(egress, 39);
        EXPECT_LE(egress, 42);
        const double jitter = drawerJitter(tick).toDouble();
        EXPECT_GE(jitter, 0.4);
        EXPECT_LE(jitter, 1.6);
        EXPECT_EQ(drawerPing(tick), drawerPing(tick)) << "the same tick gives the same value";
    }
    // With no measured latency to vary around there is no figure, rather than an invented one.
    EXPECT_FALSE(drawerEgressLatency(3, std::nullopt));
}

// The match is on content, not only on the word FAIL: a disconnect with its reason, a warning sign
// and a memory relief count as alerts too. A probe line differs only in its status, so `status=OK`
// must not match on the word "probe".
TEST(VpnHomeRulesTest, AlertLinesAreThoseThatReportAFailure)
{
    const struct {
        const char* line;
        bool alert;
    } cases[] = {
        {"12:00:00  probe  source=system  status=FAIL", true},
        {"12:00:00  disconnect reason=home_toggle", true},
        {"12:00:00  ⚠️ core restarted", true},
        {"12:00:00  memory relief", true},
        {"12:00:00  probe  source=system  status=OK", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isAlertLogLine(QString::fromUtf8(c.line)), c.alert) << c.line;
}

// What the home says as the engine moves: the tunnel's new state, or a new error in its place;
// nothing while neither changes, nor for the way down to disconnected.
TEST(VpnHomeRulesTest, TheTunnelsChangesAndNewErrorsAreSaid)
{
    // Stages are grouped before they are compared, which is why initializing to connecting says
    // nothing and a reasserting tunnel is announced as connecting. Disconnecting is silent; the
    // words come when the engine reaches idle. A failure is announced with its own error text, and
    // one without text falls back to the disconnected wording.
    const auto& texts = l10n::tr().vpn.home;
    const QString refused = QStringLiteral("Connection refused");
    const struct {
        const char* name;
        EngineSnapshot before;
        EngineSnapshot after;
        // An empty string means that nothing is announced for the step.
        QString said;
    } cases[] = {
        {"a connect starts", EngineSnapshot::plain(S::idle), EngineSnapshot::plain(S::connecting),
         texts.saidConnecting()},
        {"preparing is connecting too", EngineSnapshot::plain(S::initializing), EngineSnapshot::plain(S::connecting),
         QString()},
        {"it connects", EngineSnapshot::plain(S::connecting), EngineSnapshot::plain(S::connected),
         texts.saidConnected()},
        {"it goes down", EngineSnapshot::plain(S::connected), EngineSnapshot::plain(S::disconnecting), QString()},
        {"it is down", EngineSnapshot::plain(S::disconnecting), EngineSnapshot::plain(S::idle),
         texts.saidDisconnected()},
        {"it fails", EngineSnapshot::plain(S::connecting), EngineSnapshot::plain(S::failed, refused), refused},
        {"the same failure again", EngineSnapshot::plain(S::failed, refused), EngineSnapshot::plain(S::failed, refused),
         QString()},
        {"a failure without words is a disconnect", EngineSnapshot::plain(S::connecting),
         EngineSnapshot::plain(S::failed), texts.saidDisconnected()},
        {"a reconnect is connecting", EngineSnapshot::plain(S::connected), EngineSnapshot::plain(S::reasserting),
         texts.saidConnecting()},
        {"nothing changed", EngineSnapshot::plain(S::connected), EngineSnapshot::plain(S::connected), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(homeAnnouncement(c.before, c.after), c.said) << c.name;
}

// The graph reads as it draws: dashes and its "NO SIGNAL" while down, the newest figures in the
// scale's unit while up.
TEST(VpnHomeRulesTest, TheGraphReadsItsCaptionsAndNewestFigures)
{
    // Both directions share one unit, chosen by the scale, with steps of 1000 rather than 1024:
    // 2500 reads "2.5 KB/s" and 400 is then "0.4 KB/s", not "400 B/s". While disconnected the
    // samples are ignored even if the lists hold figures, and empty lists read as zero instead of
    // failing on a missing last element.
    const struct {
        bool connected;
        QList<qreal> down;
        QList<qreal> up;
        const char* read;
    } cases[] = {
        {false, {5000, 6000}, {100, 200}, "DOWNLINK \u2014, UPLINK \u2014, NO SIGNAL"},
        {true, {0, 0}, {0, 0}, "DOWNLINK 0.0 B/s, UPLINK 0.0 B/s"},
        {true, {1000, 2500}, {300, 400}, "DOWNLINK 2.5 KB/s, UPLINK 0.4 KB/s"},
        {true, {}, {}, "DOWNLINK 0.0 B/s, UPLINK 0.0 B/s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphReadout(c.connected, c.down, c.up), QString::fromUtf8(c.read)) << c.read;
}

TEST(VpnHomeRulesTest, ARefusedCoreIsSaidWithItsPathAndReasonInEveryLocale)
{
    // The space in the path is deliberate input: the message has to carry the path whole.
    const QString path = QStringLiteral("/opt/vpn core/mihomo");
    const vpn::SetupProblem::Kind kinds[] = {vpn::SetupProblem::Kind::notRegularFile,
                                             vpn::SetupProblem::Kind::setIdFile, vpn::SetupProblem::Kind::notTheCore,
                                             vpn::SetupProblem::Kind::changedAfterCheck};
    // The snapshot holds both the engine's general error text and a setup problem, so the result
    // shows that the specific problem wins. The text is built at each call, and so follows the
    // locale set at that moment.
    const auto shown = [&](vpn::SetupProblem::Kind kind) {
        EngineSnapshot snapshot = EngineSnapshot::plain(S::failed, QStringLiteral("Connection failed"));
        snapshot.setupProblem = vpn::SetupProblem{kind, path};
        return homeErrorText(snapshot);
    };
    // Collected while English is still the locale, before the loop changes it, so that the other
    // locales have something to be compared with.
    QStringList english;
    for (const auto kind : kinds)
        english << shown(kind);
    // The path reads intact in any direction: it is set as an isolated left-to-right run.
    EXPECT_EQ(english.front(),
              QStringLiteral("The VPN core can't get network rights: \u2066") + path
                  + QStringLiteral("\u2069 is not a regular file."));
    for (const l10n::AppLocale locale : l10n::AppLocaleUtils::locales()) {
        SCOPED_TRACE(l10n::AppLocaleUtils::languageTag(locale).toStdString());
        ASSERT_EQ(testing::wait(l10n::LocaleSettings::instance().setLocale(locale)), locale);
        QStringList texts;
        for (const auto kind : kinds)
            texts << shown(kind);
        // A set drops duplicates, so its size equals the number of kinds only if no two reasons
        // share a text in this locale.
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), qsizetype(std::size(kinds))) << "one reason each";
        for (qsizetype i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(texts[i].contains(path)) << texts[i].toStdString();
            // English would be compared with itself here and could not differ.
            if (locale != l10n::AppLocale::en) {
                EXPECT_NE(texts[i], english[i]) << "in the locale's own words";
            }
        }
    }
    (void)testing::wait(l10n::LocaleSettings::instance().setLocale(l10n::AppLocale::en));
}

// The name matches the service "Germany Pro" used by the flow tests, and the id `s1` is the one
// their configuration answers carry.
const QString kSubscriptions =
    QStringLiteral(R"({"subscriptions":[{"subId":"s1","enabled":true,"name":"Germany Pro"}]})");
// Same server as `node()`, but with another fragment after the `#`. That is enough for a
// comparison of raw links to show whether the service's link or the picked Tokyo node was
// remembered.
const QString kVlessLink =
    QStringLiteral("vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@vless.example.net?sni=www.example.com#Berlin");

// The text "FAIL" in place of an address marks the public IP check as failed; `ok` affects only
// the DNS part. The connectivity value "204/5ms" is what the developer card later shows as its
// probe text.
vpn::VpnSystemProbeReport probeReport(const char* ip, bool ok = true)
{
    vpn::VpnSystemProbeReport report;
    report.dns = {ok, QStringLiteral("3ms/10.0.0.1"), std::nullopt};
    report.directIp = {true, QStringLiteral("200/4ms"), std::nullopt};
    report.connectivity = {true, QStringLiteral("204/5ms"), std::nullopt};
    // Wrapping the pointer in a `QByteArray` compares characters; comparing `ip` with the literal
    // directly would compare addresses.
    report.publicIp = {QByteArray(ip) != "FAIL", QString::fromLatin1(ip), std::nullopt};
    return report;
}

// The administrator prompt of the core's privilege: granted at once, or held open until the test
// answers it, which keeps a connect in connecting for as long as the test likes.
class AdministratorPrompt final : public vpn::TunPrivilege {
public:
    // While held, the answer is that elevation is still needed, which sends the connect on to
    // `requestElevation()` and its open wait. Otherwise the privilege counts as granted and no
    // prompt is involved.
    QCoro::Task<vpn::PrivilegeStatus> check() override
    {
        co_return m_held ? vpn::PrivilegeStatus::needsElevation : vpn::PrivilegeStatus::granted;
    }
    // Suspends on a small awaiter that hands its coroutine handle to the prompt, and goes on only
    // when `answer()` resumes it. There is no time-out in here, so a connect waiting on it ends
    // only through the caller.
    QCoro::Task<vpn::PrivilegeStatus> requestElevation() override
    {
        struct Open {
            AdministratorPrompt* prompt;
            bool await_ready() const noexcept { return false; }
            // There is room for one waiter: a second request made while the first is still open
            // would replace its handle, and the first would never be resumed.
            void await_suspend(std::coroutine_handle<> handle) { prompt->m_waiting = handle; }
            void await_resume() const noexcept {}
        };
        co_await Open{this};
        co_return m_answer;
    }
    void hold() { m_held = true; }
    // The answer is stored before the resume because `resume()` runs the waiting coroutine at
    // once, inside this call, and it reads `m_answer` straight away. The prompt is also no longer
    // held afterwards, so a later `check()` reports granted even when this answer was a refusal.
    void answer(vpn::PrivilegeStatus status)
    {
        m_held = false;
        m_answer = status;
        // The handle is cleared before it is resumed, so a second answer cannot resume the same
        // coroutine twice. Answering with nobody waiting just records the status.
        if (m_waiting)
            std::exchange(m_waiting, nullptr).resume();
    }

private:
    bool m_held = false;
    vpn::PrivilegeStatus m_answer = vpn::PrivilegeStatus::granted;
    // A borrowed handle: the prompt resumes the coroutine but does not destroy it.
    std::coroutine_handle<> m_waiting;
};

// The home screen over a loopback back end and the stand-in proxy core, on virtual time.
class VpnHomeTest : public ::testing::Test {
protected:
    VpnHomeTest()
    {
        // Lays out the folders the way the engine looks for them: the program folder is `bin`, and
        // the core is expected beside it as `Resources/mihomo`.
        EXPECT_TRUE(QDir().mkpath(root.filePath("bin")));
        EXPECT_TRUE(QDir().mkpath(root.filePath("Resources")));
        // A link rather than a copy, so that tests can remove it or point it at another program to
        // provoke a setup failure.
        EXPECT_TRUE(QFile::link(vpn::testing::standInCore(), root.filePath("Resources/mihomo")));
        // A fixed start time keeps whatever is derived from the clock the same from run to run.
        clock->setDateTime(QDateTime::fromString("2026-12-01T12:00:00Z", Qt::ISODate));
        // These are 1 GiB used, a warning at 8 GiB and a throttle at 10 GiB. The page tests rely
        // on them for "1 GB / 10 GB", for "10%" and for a bar filled to a tenth of its track.
        app.backend.server.on("GET", "/api/me/vpn/usage",
                              ScriptedReply::json(200,
                                                  R"({"bytes_used":1073741824,"bytes_warning_at":8589934592,)"
                                                  R"("bytes_throttle_at":10737418240})"));
    }

    ~VpnHomeTest() override
    {
        // Stops the core before the container goes.
        if (engine()->isLive()) {
            // The returned task stays in a named local while virtual time is pumped, so the stop
            // has time to finish. Without the wait the container would be taken down under a
            // running core.
            auto stopping = engine()->disconnect(QStringLiteral("test_end"));
            until([&] { return !engine()->isLive(); });
        }
    }

    std::shared_ptr<V2rayEngine> engine() { return container.read(v2rayEngineProvider); }
    EngineStage stage() { return engine()->snapshot().stage; }
    // Pumps virtual time until `done` holds or `limit` has passed, and tells which of the two it
    // was. A predicate that stays false makes it a plain wait: `until([] { return false; }, 3s)`
    // lets three virtual seconds go by with work still running. The default of 13 seconds is below
    // the connect time-out of 15, so a stuck connect is not mistaken for one that ended by itself.
    bool until(const std::function<bool()>& done, Duration limit = 13s)
    {
        return vpn::testing::runVirtual(*clock, limit, done);
    }
    // Looks for the process id file in the work folder. The file outlives the core, so the answer
    // stays true after a stop, and a test may rely on `false` only if no core was started earlier
    // in it.
    bool coreStarted() const { return QFile::exists(root.filePath("run/korvel-mihomo/stand-in.pid")); }
    // Counts since the server was created and matches the path exactly, so `/api/me/vpn` does not
    // include `/api/me/vpn/config`. Tests that loop take the count first and compare against it.
    int requests(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : app.backend.server.received())
            count += request.path == path ? 1 : 0;
        return count;
    }
    // Empty when no message is showing. Messages stay in the queue until hidden, so tests that run
    // several cases hide the current one between them.
    QString snackbar() { return container.read(snackbarQueueProvider)->current(); }
    bool timeoutArmed() { return container.read(vpnConnectAttemptsProvider)->timeoutArmed(); }

    QTemporaryDir root;
    std::shared_ptr<testing::FakeClock> clock = std::make_shared<testing::FakeClock>();
    testing::SignedInApp app;
    std::shared_ptr<engine::ChannelHub> hub = std::make_shared<engine::ChannelHub>();
    // Addresses for successive probes, in order. The last one repeats once the list is used up, so
    // a single entry stands for an address that never changes.
    std::vector<QString> probedIps{QStringLiteral("203.0.113.7")};
    int probes = 0;
    std::shared_ptr<AdministratorPrompt> prompt = std::make_shared<AdministratorPrompt>();
    // When set, the core's real privilege checker in place of `prompt`.
    std::function<std::shared_ptr<vpn::TunPrivilege>(const QString& core)> privilegeOf;

    // The loopback back end, the stand-in core and virtual time, then `more`.
    std::vector<Override> overrides(std::vector<Override> more = {})
    {
        // Each call wires up the same clock, server, channel hub and prompt but makes a new
        // preferences store. The journey tests rely on this to run the whole app in a second
        // container beside the fixture's own one.
        std::vector<Override> all = app.overrides({
            clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock)),
            channelMessengerProvider.overrideWithValue(hub),
            sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
            mobileVpnClientProvider.overrideWithValue(std::make_shared<MobileVpnClient>(
                app.backend.server.url(), std::make_shared<NetworkHttpClient>(), *clock)),
            vpnClientProvider.overrideWithValue(std::make_shared<VpnClient>(app.baseUrl(), app.http, *clock)),
            vpnDesktopEnvironmentProvider.overrideWithValue(vpn::DesktopVpnEnvironment{
                .programFolder = root.filePath("bin"),
                .workFolder = root.filePath("run/korvel-mihomo"),
                .privilegeFor =
                    [this](const QString& core) {
                        // Asked at call time, not when the container is built, so a test can set
                        // or replace `privilegeOf` between two connects and the next one uses it.
                        return privilegeOf ? privilegeOf(core) : std::shared_ptr<vpn::TunPrivilege>(prompt);
                    },
            }),
            vpnSystemProbeProvider.overrideWithValue(VpnSystemProbe([this]() -> QCoro::Task<vpn::VpnSystemProbeReport> {
                // The index stops at the last entry: with one address the fifth probe still reads
                // index 0. The increment also makes `probes` the number of probes run so far,
                // which the tests count.
                const QString ip = probedIps.at(std::min<std::size_t>(probes++, probedIps.size() - 1));
                co_return probeReport(ip.toLatin1().constData());
            })),
        });
        // A test's own overrides go after the shared ones.
        for (Override& o : more)
            all.push_back(std::move(o));
        return all;
    }

    // Declared last on purpose of order: its initializer calls `overrides()`, which reads the
    // server, clock, hub and prompt declared above, and those must already exist. Being last also
    // means that it is destroyed first, while they are still alive.
    ProviderContainer container{overrides()};
};

class VpnHomeFlowTest : public VpnHomeTest {
protected:
    VpnHomeFlowTest() { app.signIn(); }

    std::unique_ptr<KorvelVpnHomeViewModel> open()
    {
        // Builds the view model alone, without any page. Calling it again gives what a user gets
        // by leaving the home and returning: a new view model over the same engine and the same
        // connect attempt.
        return std::make_unique<KorvelVpnHomeViewModel>(container, *router);
    }

    std::unique_ptr<Router> router = std::make_unique<Router>([] {
        return RedirectInputs{false, OlderSessionState::SignedOut, {}};
    });
};

TEST_F(VpnHomeFlowTest, ALinkNodeConnectsAndTheGraphFollowsTheCoreTotals)
{
    activeSublinkServerProvider.set(container, node("Tokyo"));
    auto home = open();
    EXPECT_EQ(home->buttonLabel(), QStringLiteral("Connect"));
    EXPECT_EQ(home->buttonIcon(), QStringLiteral("zap"));
    // A tap changes the button before any result is known, so a second tap is already a cancel.
    // The time-out is armed by the same tap.
    home->toggle();
    EXPECT_EQ(home->buttonLabel(), l10n::tr().common.cancel()) << "the preflight turns the button at once";
    EXPECT_TRUE(timeoutArmed());
    ASSERT_TRUE(until([&] { return stage() == S::connected; }));
    EXPECT_FALSE(timeoutArmed()) << "connected disarms the time-out";
    EXPECT_EQ(home->buttonLabel(), QStringLiteral("Disconnect"));
    EXPECT_EQ(home->buttonVariant(), QStringLiteral("outline"));
    EXPECT_EQ(home->statusText(), QStringLiteral("ACTIVE · 00:00:00"));
    // The graph needs two readings of the core's totals to have a rate, so the wait is for both
    // directions to rise above zero. `last()` is valid from the start because the list has a fixed
    // length, filled with zeros.
    ASSERT_TRUE(until([&] { return home->downSampleList().last() > 0 && home->upSampleList().last() > 0; }, 6s));
    EXPECT_EQ(home->downSampleList().size(), KorvelVpnHomeViewModel::kSampleCount);

    home->toggle();
    ASSERT_TRUE(until([&] { return stage() == S::idle; }));
    EXPECT_EQ(home->buttonLabel(), QStringLiteral("Connect"));
    EXPECT_GT(home->downSampleList().last(), 0) << "the samples stay for two seconds";
    // After the two seconds the samples are replaced by a full list of zeros rather than an empty
    // one, so readers of the last sample need no special case.
    clock->advance(2s);
    EXPECT_EQ(home->downSampleList(), QList<qreal>(KorvelVpnHomeViewModel::kSampleCount, 0));
}

TEST_F(VpnHomeFlowTest, WithoutAPickTheButtonOpensThePickerAndSignedOutTheWelcome)
{
    auto home = open();
    home->toggle();
    EXPECT_EQ(router->location(), QStringLiteral("/vpn/locations"));
    EXPECT_EQ(stage(), S::idle);

    testing::wait(app.session->signOut());
    // A service is picked after signing out, so the missing sign-in is what decides the route
    // here. Without a pick the toggle could have led to the picker, as above.
    activeServiceProvider.set(container, service("Germany Pro"));
    home->toggle();
    EXPECT_EQ(router->location(), QStringLiteral("/onboard/welcome"));
    EXPECT_EQ(stage(), S::idle) << "nothing is published";
}

TEST_F(VpnHomeFlowTest, AServiceConnectsWithItsSubscriptionsFirstLink)
{
    app.backend.server.on("GET", "/api/me/vpn", ScriptedReply::json(200, kSubscriptions.toStdString()));
    // The configuration is a list of links; the one given here must come back as the remembered
    // selection once the tunnel is up.
    app.backend.server.on(
        "GET", "/api/me/vpn/config",
        ScriptedReply::json(200, R"({"subId":"s1","enabled":true,"uris":[")" + kVlessLink.toStdString() + R"("]})"));
    activeServiceProvider.set(container, service("Germany Pro"));
    auto home = open();
    home->toggle();
    ASSERT_TRUE(until([&] { return stage() == S::connected; }));
    EXPECT_EQ(engine()->snapshot().label, QStringLiteral("Germany Pro"));
    // Connecting through a service also stores the link that was used, so the remembered entry
    // holds the link itself and not just the service.
    const auto remembered = testing::wait(container.future(activeVpnSelectionProvider));
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->rawUri(), std::optional<QString>(kVlessLink));
}

TEST_F(VpnHomeFlowTest, GatewayAnswersAndTransportFailuresFallBackTo500DoesNot)
{
    const struct {
        const char* name;
        ScriptedReply subscriptions;
        bool fallback;
    } cases[] = {
        {"502", ScriptedReply::json(502, R"({"status":502})"), true},
        {"503", ScriptedReply::json(503, R"({"status":503})"), true},
        {"500", ScriptedReply::json(500, R"({"status":500,"code":"internal"})"), false},
    };
    // Answers the older endpoint for every row, so that a fall-back can succeed. Whether it was
    // asked is then read from the request count.
    app.backend.server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(200, sublinkAnswer(3, kVlessLink.toUtf8())));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app.backend.server.on("GET", "/api/me/vpn", c.subscriptions);
        // Drops the result of the row before, so that the next connect asks the server again and
        // meets this row's answer.
        container.invalidate(myVpnSubscriptionsProvider);
        // A fall-back remembers the service's link, which becomes the link pick; each row starts
        // from the service alone.
        activeSublinkServerProvider.set(container, std::nullopt);
        activeServiceProvider.set(container, service("Germany Pro"));
        auto home = open();
        const int legacyBefore = requests("/api/me/vpn/sub");
        home->toggle();
        // The tap leaves idle at once, so finding idle here means that the attempt has ended. The
        // wait of 13 seconds is shorter than the time-out, which therefore cannot be what ended
        // it.
        ASSERT_TRUE(until([&] { return stage() == S::connected || stage() == S::idle; }));
        if (c.fallback) {
            EXPECT_EQ(stage(), S::connected);
            EXPECT_GT(requests("/api/me/vpn/sub"), legacyBefore);
        } else {
            EXPECT_EQ(stage(), S::idle) << "the attempt ends at once, without waiting for the time-out";
            EXPECT_EQ(requests("/api/me/vpn/sub"), legacyBefore);
            EXPECT_EQ(snackbar(), l10n::tr().vpn.home.connectFailed());
            EXPECT_FALSE(timeoutArmed());
        }
        container.read(snackbarQueueProvider)->hideCurrent();
        // In the fall-back rows this tap disconnects. In the 500 row it starts another attempt,
        // which ends on the same answer. Either way the row is over only when the engine is idle
        // again.
        home->toggle();
        ASSERT_TRUE(until([&] { return stage() == S::idle; }));
    }
}

TEST_F(VpnHomeFlowTest, ACancelledServiceConnectNeverReachesTheEngine)
{
    const std::string subscriptions = kSubscriptions.toStdString();
    const std::string config = R"({"subId":"s1","enabled":true,"uris":[")" + kVlessLink.toStdString() + R"("]})";
    const std::string legacy = sublinkAnswer(3, kVlessLink.toUtf8());
    // The legacy row comes first: a successful read of the subscriptions is cached for the user,
    // and later reads would answer from that cache instead of falling back.
    const struct {
        const char* name;
        // The one path whose reply is held back. It decides at which step of the connect the
        // cancel arrives.
        std::string held;
        bool subscriptionsFail;
        bool fromNewPage;  // the home page was left (for the picker) and opened again before the cancel
    } cases[] = {
        {"while the legacy link loads", "/api/me/vpn/sub", true, false},
        {"while the subscriptions load", "/api/me/vpn", false, false},
        {"while the configuration loads", "/api/me/vpn/config", false, false},
        {"from a page opened since", "/api/me/vpn/config", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the reply on the row's own path is held; the steps before it are answered normally,
        // so the connect gets as far as the held step and no further.
        const auto answer = [&](const std::string& path, ScriptedReply reply) {
            reply.holdHead = path == c.held;
            app.backend.server.on("GET", path, reply);
        };
        answer("/api/me/vpn",
               c.subscriptionsFail ? ScriptedReply::json(503, R"({"status":503})")
                                   : ScriptedReply::json(200, subscriptions));
        answer("/api/me/vpn/config", ScriptedReply::json(200, config));
        answer("/api/me/vpn/sub", ScriptedReply::json(200, legacy));
        app.backend.server.hold();
        // Both results are dropped so that each row really sends its requests. A value left from
        // the row before would let the connect run past the step under test.
        container.invalidate(myVpnSubscriptionsProvider);
        container.invalidate(vpnConfigProvider);
        activeServiceProvider.set(container, service("Germany Pro"));
        auto home = open();
        const int before = requests(c.held);
        home->toggle();
        // The cancel must come after the request has reached the server. Tapping earlier would
        // cancel before the step under test had begun.
        ASSERT_TRUE(until([&] { return requests(c.held) > before; }, 3s));
        EXPECT_EQ(stage(), S::connecting);
        if (c.fromNewPage) {
            // The old view model is destroyed before the new one is made, as when the page is
            // left, so the cancel below can only work through state that outlives a page.
            home.reset();
            home = open();
        }
        home->toggle();
        ASSERT_TRUE(until([&] { return stage() == S::idle; }));
        app.backend.server.release();
        // Gives the released answer three virtual seconds to arrive and be acted on. Checking
        // right after the release would pass even if a late answer did connect.
        until([] { return false; }, 3s);
        EXPECT_EQ(stage(), S::idle) << "the released step did not connect";
        EXPECT_FALSE(coreStarted());
    }
}

// A service connect left waiting for its configuration: the home page that started it closed, or
// rebuilt (a tap on its tab), or the engine switched to another server (the diagnostics' test node).
// The time-out, which belongs to the run's attempt, still gives up after 15 seconds, and the
// configuration that arrives after either connects nothing.
TEST_F(VpnHomeFlowTest, ALateConfigurationConnectsNothingWhateverBecameOfTheHomePage)
{
    const std::string config = R"({"subId":"s1","enabled":true,"uris":[")" + kVlessLink.toStdString() + R"("]})";
    enum class Then { close, rebuild, switchServer };
    // The server switch has to stay last: it starts a core, whose process id file would make
    // `coreStarted()` true for a case after it.
    for (const Then then : {Then::close, Then::rebuild, Then::switchServer}) {
        SCOPED_TRACE(int(then));
        app.backend.server.on("GET", "/api/me/vpn", ScriptedReply::json(200, kSubscriptions.toStdString()));
        ScriptedReply held = ScriptedReply::json(200, config);
        held.holdHead = true;
        app.backend.server.on("GET", "/api/me/vpn/config", held);
        app.backend.server.hold();
        container.invalidate(myVpnSubscriptionsProvider);
        container.invalidate(vpnConfigProvider);
        activeServiceProvider.set(container, service("Germany Pro"));
        auto home = open();
        const int before = requests("/api/me/vpn/config");
        home->toggle();
        ASSERT_TRUE(until([&] { return requests("/api/me/vpn/config") > before; }, 3s));
        // The page goes away in all of these cases; they differ only in what happens next.
        home.reset();
        if (then == Then::rebuild)
            home = open();

        if (then == Then::switchServer) {
            // Called on the shared attempts object, not through a home page, since none is open at
            // this point.
            container.read(vpnConnectAttemptsProvider)->switchServer(node("Tokyo").rawUri(), QStringLiteral("Tokyo"));
            ASSERT_TRUE(until([&] { return stage() == S::connected; }));
        } else {
            // The two waits bracket the time-out. Up to 3 seconds may have passed before, so after
            // these 10 it is at most 13 and the engine must still be connecting; 6 more seconds
            // reach past 15 in any case.
            until([] { return false; }, 10s);
            EXPECT_EQ(stage(), S::connecting);
            ASSERT_TRUE(until([&] { return stage() == S::idle; }, 6s)) << "given up 15 seconds after the tap";
            EXPECT_EQ(snackbar(), l10n::tr().vpn.home.connectionTimedOut());
            container.read(snackbarQueueProvider)->hideCurrent();
        }
        app.backend.server.release();
        until([] { return false; }, 3s);
        if (then == Then::switchServer) {
            EXPECT_EQ(stage(), S::connected);
            // The label tells the two connects apart: the late service configuration would have
            // named the tunnel "Germany Pro".
            EXPECT_EQ(engine()->snapshot().label, QStringLiteral("Tokyo")) << "the late configuration did not connect";
            auto stopping = engine()->disconnect(QStringLiteral("test_end"));
            ASSERT_TRUE(until([&] { return stage() == S::idle; }));
        } else {
            EXPECT_EQ(stage(), S::idle) << "the late configuration did not connect";
            EXPECT_FALSE(coreStarted());
        }
    }
}

// Whoever stops the VPN while a service connect waits for the account's subscriptions or for the
// configuration, and a sign-out meanwhile, end that connect: what arrives afterwards neither starts
// a core nor is remembered. A server switch leaves the VPN on the server switched to.
TEST_F(VpnHomeFlowTest, EveryStopWhileAServiceConnectWaitsEndsIt)
{
    const std::string config = R"({"subId":"s1","enabled":true,"uris":[")" + kVlessLink.toStdString() + R"("]})";
    app.backend.server.on("GET", "/api/me/vpn/sub", ScriptedReply::json(200, sublinkAnswer(3, kVlessLink.toUtf8())));
    // One settings view model serves all rows. It works on the same container as the home, so its
    // reset and sign-out reach the connect that the home started.
    KorvelSettingsViewModel settings(container, *router, PageHandle{});
    ui::ActionState reset;
    const struct {
        const char* name;
        // Receives the open home page because only one of the stops goes through it; the others
        // act from outside.
        std::function<void(KorvelVpnHomeViewModel& home)> stop;
        const char* reason;  // the disconnect the engine logs
        QString snackbar;
        std::optional<const char*> switchedTo;
    } cases[] = {
        {"settings reset", [&](KorvelVpnHomeViewModel&) { settings.resetVpn(&reset); }, "settings_reset_vpn", {}, {}},
        {"home toggle", [](KorvelVpnHomeViewModel& home) { home.toggle(); }, "home_toggle", {}, {}},
        {"time-out",
         [&](KorvelVpnHomeViewModel&) { clock->advance(VpnConnectAttempts::kTimeout); },
         "home_connect_timeout",
         l10n::tr().vpn.home.connectionTimedOut(),
         {}},
        {"sign-out", [&](KorvelVpnHomeViewModel&) { settings.signOut(); }, "sign_out", {}, {}},
        {"server switch",
         [&](KorvelVpnHomeViewModel&) {
             container.read(vpnConnectAttemptsProvider)->switchServer(node("Tokyo").rawUri(), QStringLiteral("Tokyo"));
         },
         "switch_server",
         {},
         "Tokyo"},
    };
    // The server switch comes last: the core it starts leaves its files behind.
    for (const auto& c : cases) {
        // Each way of stopping is tried at both waiting points, so five rows make ten runs.
        for (const std::string held : {"/api/me/vpn", "/api/me/vpn/config"}) {
            SCOPED_TRACE(held + " held, " + c.name);
            // The sign-out row leaves the session closed, and a service connect needs an account,
            // so the run after it signs in again.
            if (!app.session->isSignedIn())
                app.signIn();
            const auto answer = [&](const std::string& path, ScriptedReply reply) {
                reply.holdHead = path == held;
                app.backend.server.on("GET", path, reply);
            };
            answer("/api/me/vpn", ScriptedReply::json(200, kSubscriptions.toStdString()));
            answer("/api/me/vpn/config", ScriptedReply::json(200, config));
            app.backend.server.hold();
            container.invalidate(myVpnSubscriptionsProvider);
            container.invalidate(vpnConfigProvider);
            activeServiceProvider.set(container, service("Germany Pro"));
            // Starts the log afresh, so that the disconnect reason found below was written in this
            // run.
            container.read(vpnLogProvider)->clear();
            const int before = requests(held);
            auto home = open();
            home->toggle();
            ASSERT_TRUE(until([&] { return requests(held) > before; }, 3s));
            ASSERT_EQ(stage(), S::connecting);

            c.stop(*home);
            // A server switch ends with the tunnel up, every other stop with it down.
            const auto settled = [&] { return c.switchedTo ? stage() == S::connected : stage() == S::idle; };
            // At most 3 + 6 seconds have passed since the tap, short of the 15 of the time-out, so
            // apart from the time-out row, which advances the clock itself, the stop under test is
            // what ended the connect.
            ASSERT_TRUE(until(settled, 6s));
            const QString log = container.read(vpnLogProvider)->asText();
            EXPECT_TRUE(log.contains(QStringLiteral("reason=") + c.reason)) << log.toStdString();
            app.backend.server.release();
            until([] { return false; }, 3s);
            if (c.switchedTo) {
                EXPECT_EQ(stage(), S::connected);
                EXPECT_EQ(engine()->snapshot().label, QString::fromLatin1(*c.switchedTo));
            } else {
                EXPECT_EQ(stage(), S::idle) << "what arrived late did not connect";
                EXPECT_FALSE(coreStarted());
            }
            EXPECT_EQ(snackbar(), c.snackbar);
            // Forces the selection to be read again instead of answered from the provider's
            // current value.
            container.invalidate(activeVpnSelectionProvider);
            const auto remembered = testing::wait(container.future(activeVpnSelectionProvider));
            // This is the only link the server hands out, so finding it would mean that a late
            // answer was stored. The switched-to node has a different fragment and may be
            // remembered.
            EXPECT_FALSE(remembered && remembered->rawUri() == kVlessLink) << "nothing late is remembered";
            container.read(snackbarQueueProvider)->hideCurrent();
            if (engine()->isLive()) {
                auto stopping = engine()->disconnect(QStringLiteral("test_end"));
                ASSERT_TRUE(until([&] { return stage() == S::idle; }));
            }
        }
    }
}

TEST_F(VpnHomeFlowTest, FailuresTheUserCanRemedyAreSaidUnderTheButton)
{
    const QString core = root.filePath("Resources/mihomo");
    // The messages name the file behind the link, not the link, so the expected texts are built
    // from resolved paths.
    const QString standIn = QFileInfo(core).canonicalFilePath();
    const QString folder = QFileInfo(standIn).path();
    // The file handed to the elevation helper as its last argument, in which a prompt leaves its
    // trace.
    const QString record = root.filePath("prompt.record");
    // The real privilege checker with the prompt's `answer`; `userFolder` reads as a user's folder.
    const auto checker = [&](const char* answer, const QString& userFolder = QString()) {
        // The inner function outlives this call, so it captures by value. `answer` is copied only
        // as a pointer, which works because the rows pass string literals.
        return [=](const QString& path) -> std::shared_ptr<vpn::TunPrivilege> {
            return std::make_shared<vpn::LinuxTunPrivilege>(
                path, QStringList{vpn::testing::binProgram("elevation_stand_in"), QLatin1String(answer), record},
                [userFolder](const QString& entry) {
                    // Every path is reported as owned by root, id 0, except `userFolder`, which
                    // belongs to user 1000. That makes the folder check fail without needing real
                    // ownership on disk.
                    return vpn::FileOwnership{entry == userFolder ? 1000u : 0u, 0755};
                });
        };
    };
    // A program that is not the core, which the user's link may point at.
    const QString notTheCore = QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath();
    const auto& texts = l10n::tr().vpn.home.setup;
    const struct {
        const char* name;
        // Empty in the row for the missing core: the fixture then uses its own prompt, which
        // grants at once, so the missing file is the only obstacle.
        std::function<std::shared_ptr<vpn::TunPrivilege>(const QString&)> privilege;
        QString linkedTo;  // what Resources/mihomo points at; none: it is missing
        QString shown;
    } cases[] = {
        {"prompt dismissed", checker("deny"), standIn, texts.promptRefused()},
        {"no prompt agent", checker("unavailable"), standIn, texts.noPromptAgent()},
        {"approved without effect", checker("approve-noop"), standIn, QStringLiteral("Connection failed")},
        {"core in a user's folder", checker("approve", folder), standIn, texts.notOwnedByRoot(folder)},
        {"link to another program", checker("approve"), notTheCore, texts.notTheCore(notTheCore)},
        {"core missing", {}, QString(), texts.coreMissing(core)},
    };
    activeSublinkServerProvider.set(container, node("Tokyo"));
    auto home = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        privilegeOf = c.privilege;
        // The old link has to go first, since `QFile::link` does not replace an existing file.
        // With no target the row simply leaves it missing, and that row comes last.
        ASSERT_TRUE(QFile::remove(core));
        if (!c.linkedTo.isEmpty()) {
            ASSERT_TRUE(QFile::link(c.linkedTo, core));
        }
        home->toggle();
        ASSERT_TRUE(until([&] { return stage() == S::failed; }));
        // The engine keeps its general wording; the specific text is worked out by the home from
        // the setup problem. Where approval had no effect there is nothing more specific to say,
        // and the general text is shown.
        EXPECT_EQ(engine()->snapshot().error, QStringLiteral("Connection failed")) << "the engine's text stays";
        EXPECT_EQ(home->errorText(), c.shown);
        EXPECT_FALSE(coreStarted());
    }
}

TEST_F(VpnHomeFlowTest, AStuckConnectGivesUpAfterFifteenSecondsButNotAfterAFailure)
{
    // The administrator prompt stays open: the connect sits in connecting.
    prompt->hold();
    activeSublinkServerProvider.set(container, node("Tokyo"));
    auto home = open();
    home->toggle();
    // 14 seconds is just short of the time-out and the next wait allows 2 more, so the give-up
    // must fall between 14 and 16 seconds after the tap.
    until([] { return false; }, 14s);
    EXPECT_EQ(stage(), S::connecting);
    ASSERT_TRUE(until([&] { return stage() == S::idle; }, 2s));
    EXPECT_EQ(snackbar(), l10n::tr().vpn.home.connectionTimedOut());
    container.read(snackbarQueueProvider)->hideCurrent();
    // Resumes the connect that was still waiting in the prompt, after it was given up. Its refusal
    // must not turn idle into failed.
    prompt->answer(vpn::PrivilegeStatus::denied);
    until([] { return false; }, 1s);
    EXPECT_EQ(stage(), S::idle) << "the abandoned attempt's late answer changes nothing";

    // A link with no user id, host or port, which the engine turns down before any core is
    // involved. This leaves the engine in failed, not idle.
    activeSublinkServerProvider.set(container,
                                    vpn::VpnNode(QStringLiteral("Broken"), QStringLiteral("vless"), {}, 0,
                                                 QStringLiteral("vless://broken"), vpn::VpnProtocolKind::vless));
    home->toggle();
    ASSERT_TRUE(until([&] { return stage() == S::failed; }));
    EXPECT_EQ(home->errorText(), QStringLiteral("Server link is invalid"));
    EXPECT_FALSE(timeoutArmed());
    // Longer than the full 15 seconds: had the failure left the time-out armed, it would fire
    // here, move the stage and show its message.
    until([] { return false; }, 16s);
    EXPECT_EQ(stage(), S::failed) << "no time-out after a failure";
    EXPECT_EQ(snackbar(), QString());
}

TEST_F(VpnHomeFlowTest, TheDeveloperCardProbesWhileConnectedAndLogsOnlyChanges)
{
    devModeProvider.set(container, true);
    // Five probes: an address, the same again, a failure, the old address, then a new one. The log
    // should get a line for the first, the failure and the last only, because the address is
    // compared with the last good one and not with the failure in between.
    probedIps = {QStringLiteral("203.0.113.7"), QStringLiteral("203.0.113.7"), QStringLiteral("FAIL"),
                 QStringLiteral("203.0.113.7"), QStringLiteral("198.51.100.2")};
    activeSublinkServerProvider.set(container, node("Tokyo"));
    auto home = open();
    ASSERT_NE(home->liveDiag(), nullptr);
    EXPECT_EQ(home->liveDiag()->probeText(), QStringLiteral("OFF"));
    EXPECT_EQ(home->liveDiag()->publicIp(), QStringLiteral("—"));
    EXPECT_EQ(probes, 0) << "nothing is probed while disconnected";
    // The home keeps a log separate from the engine's, and the probe lines go there.
    const auto log = container.read(homeVpnLogProvider);
    log->clear();

    home->toggle();
    ASSERT_TRUE(until([&] { return stage() == S::connected; }));
    ASSERT_TRUE(until([&] { return probes == 1; }, 1s)) << "connecting probes at once";
    EXPECT_EQ(home->liveDiag()->probeText(), QStringLiteral("204/5ms"));
    EXPECT_EQ(home->liveDiag()->publicIp(), QStringLiteral("203.0.113.7"));
    // The first probe ran on connecting, so four intervals bring the total to five.
    for (int i = 0; i < 4; ++i)
        clock->advance(VpnLiveDiagCardModel::kProbeInterval);
    until([&] { return probes == 5; }, 1s);
    EXPECT_EQ(probes, 5);
    const QStringList lines = log->lines();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("status=OK"))) << "the first probe";
    EXPECT_TRUE(lines[1].contains(QStringLiteral("status=FAIL"))) << "every failed one";
    EXPECT_TRUE(lines[2].contains(QStringLiteral("ip=198.51.100.2"))) << "a new address, not the old one after FAIL";
    EXPECT_TRUE(engine()->snapshot().stage == S::connected);

    homeVpnReconnectCountProvider.set(container, 2);
    EXPECT_EQ(home->liveDiag()->reconnectCount(), 2);
    home->liveDiag()->resetReconnects();
    EXPECT_EQ(home->liveDiag()->reconnectCount(), 0);

    ASSERT_NE(home->logPanel(), nullptr);
    EXPECT_EQ(home->logPanel()->title(), QStringLiteral("VPN LOG · native (0) · b9")) << "the home log is not listed";
    EXPECT_EQ(home->logPanel()->copyText(), QString());

    EXPECT_EQ(home->drawer(), nullptr);
    home->toggleDrawer();
    ASSERT_NE(home->drawer(), nullptr);
    EXPECT_EQ(home->drawer()->tick(), 0);
    // Ticks are counted from the opening of the drawer, one for each `kTick`, and the drawer's
    // figures are computed from that count.
    clock->advance(VpnDiagnosticsDrawerModel::kTick * 3);
    EXPECT_EQ(home->drawer()->tick(), 3);
    home->toggleDrawer();
    EXPECT_EQ(home->drawer(), nullptr);
    home->toggleDrawer();
    EXPECT_EQ(home->drawer()->tick(), 0) << "a reopened drawer starts again";

    devModeProvider.set(container, false);
    // Turning developer mode off removes the card and also closes a drawer that is open at that
    // moment.
    EXPECT_EQ(home->liveDiag(), nullptr);
    EXPECT_EQ(home->drawer(), nullptr);
}

TEST_F(VpnHomeFlowTest, TheDiagnosticsLogPanelListsTheEngineLogAndCopiesBothBlocks)
{
    const auto log = container.read(vpnLogProvider);
    log->clear();
    // Made directly, without a home page, because the diagnostics variant lists the engine's log
    // and has its own title.
    VpnLogPanelModel panel(container, VpnDiagVariant::diagnostics);
    EXPECT_EQ(panel.title(), QStringLiteral("VPN LOG (0)"));
    EXPECT_EQ(panel.copyText(), QString());
    log->add(QStringLiteral("disconnect reason=home_toggle"));
    EXPECT_EQ(panel.title(), QStringLiteral("VPN LOG (1)"));
    // Lines reach QML as maps; the flag comes from the same rule as in the alert table, where a
    // disconnect with a reason counts as an alert.
    EXPECT_TRUE(panel.lines().first().toMap().value(QStringLiteral("alert")).toBool());
    EXPECT_TRUE(panel.copyText().startsWith(QStringLiteral("--- in-app log ---\n")));
    panel.clear();
    // Clearing is not finished when `clear()` returns, so the title is waited for.
    ASSERT_TRUE(until([&] { return panel.title() == QStringLiteral("VPN LOG (0)"); }, 1s));
}

// The page itself, drawn in its states.
class VpnHomePageTest : public VpnHomeTest {
protected:
    VpnHomePageTest() { app.signIn(); }

    // Null while no page is shown or when another page, such as the picker, is current. Tests
    // therefore wait for it to be set before using it.
    KorvelVpnHomeViewModel* viewModel() { return qobject_cast<KorvelVpnHomeViewModel*>(kit.viewModel()); }

    // Connects to Tokyo from the home screen and waits for the connect to fail.
    void connectUntilItFails()
    {
        // The pick is set before the page is used, since without one the click on the toggle would
        // open the picker instead of connecting. The fatal checks in this helper end only the
        // helper, so callers wrap it in `ASSERT_NO_FATAL_FAILURE`.
        activeSublinkServerProvider.set(container, node("Tokyo"));
        kit.show("/home");
        ASSERT_TRUE(kit.waitFor([this] { return viewModel() != nullptr; }));
        kit.click(kit.find("vpnHome.toggle"));
        ASSERT_TRUE(until([&] { return stage() == S::failed; }));
        kit.settle();
    }

    testing::PageKit kit{container};
};

TEST_F(VpnHomePageTest, ShowsTheIdleStateAndOpensThePickerFromTheEgressRow)
{
    kit.show("/home");
    // The usage line holds an ellipsis until the figures have loaded, so its absence marks the
    // point from which the texts are final.
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && !viewModel()->usageLeft().contains(QStringLiteral("…")); }));
    const auto& texts = l10n::tr().vpn.home;
    const QStringList shown = kit.visibleTexts();
    for (const QString& text :
         {texts.statusExposed(), texts.eyebrowNoTunnel(), texts.headline.technicalOff(), QStringLiteral("Connect"),
          texts.pickRegion(), QStringLiteral("USAGE · \u20661 GB\u2069 / \u206610 GB\u2069"), QStringLiteral("10%"),
          QStringLiteral("LIVE"), QStringLiteral("24H")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString() << " in " << shown.join('|').toStdString();
    kit.gallery("vpn", "home", "idle");

    // The range is one stop, the range shown.
    const QStringList order = kit.tabOrder(3);
    EXPECT_EQ(order, (QStringList{"vpnHome.range.live", "vpnHome.toggle", "vpnHome.egress"}));
    // Walking the Tab order leaves the focus on its last stop, the egress row, and that is what
    // the key presses.
    kit.press(Qt::Key_Space);
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
}

// A screen reader reads every text of the idle home from one object each, in reading order; each
// Tab stop is a named object, and a press does what a click does.
TEST_F(VpnHomePageTest, ScreenReadersReadEveryTextOfTheHomeAndPressItsControls)
{
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && !viewModel()->usageLeft().contains(QStringLiteral("…")); }));
    const auto& texts = l10n::tr().vpn.home;
    // Text shown → the object that carries it, in reading order.
    const struct {
        QString text;
        const char* object;
    } carried[] = {
        {texts.statusExposed(), "vpnHome.status"},
        {texts.eyebrowNoTunnel(), "vpnHome.eyebrow"},
        {texts.headline.technicalOff(), "vpnHome.headline"},
        {QStringLiteral("DOWNLINK \u2014"), "vpnHome.graph"},
        {QStringLiteral("UPLINK \u2014"), "vpnHome.graph"},
        {QStringLiteral("NO SIGNAL"), "vpnHome.graph"},
        {QStringLiteral("LIVE"), "vpnHome.range.live"},
        {QStringLiteral("24H"), "vpnHome.range.day"},
        {QStringLiteral("Connect"), "vpnHome.toggle"},
        {QStringLiteral("USAGE · \u20661 GB\u2069 / \u206610 GB\u2069"), "vpnHome.usage"},
        {QStringLiteral("10%"), "vpnHome.usage"},
        {texts.egressSemantics(texts.pickRegion()), "vpnHome.egress"},
    };
    // The order of this list is the order in which a screen reader meets the objects, so positions
    // in it can stand for reading order.
    const QList<QAccessibleInterface*> shown = testing::shownAccessibleObjects(kit.find("vpnHome.toggle")->window());
    qsizetype previous = -1;
    for (const auto& c : carried) {
        QQuickItem* item = kit.find(QLatin1String(c.object));
        ASSERT_TRUE(item) << c.object;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
        // The chip's label is the object that reads.
        if (face->text(QAccessible::Name).isEmpty() && face->childCount() > 0)
            face = face->child(0);
        EXPECT_TRUE(face->text(QAccessible::Name).contains(c.text))
            << c.text.toStdString() << " in " << face->text(QAccessible::Name).toStdString();
        const qsizetype at = shown.indexOf(face);
        EXPECT_GE(at, 0) << c.object << " is a shown object of the window's tree";
        // Equal positions are allowed because one object may carry several of the texts: the graph
        // holds the downlink, the uplink and the missing signal.
        EXPECT_GE(at, previous) << c.object << " comes after the one before";
        previous = std::max(previous, at);
    }

    // Each Tab stop is a named object that a screen reader can focus.
    const QStringList stops = kit.tabOrder(4);
    for (const QString& stop : stops) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(kit.find(stop));
        ASSERT_TRUE(face) << stop.toStdString();
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << stop.toStdString();
        EXPECT_TRUE(face->state().focusable) << stop.toStdString();
    }

    // Press → what follows, as a click does; the range's segments are page tabs that say which one
    // is selected.
    const auto pressing = [&](const char* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(kit.find(QLatin1String(object)));
        ASSERT_TRUE(face && face->actionInterface()) << object;
        face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        kit.settle();
    };
    const auto selected = [&](const char* object) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(kit.find(QLatin1String(object)));
        EXPECT_EQ(face->role(), QAccessible::PageTab) << object;
        return bool(face->state().selected);
    };
    EXPECT_TRUE(selected("vpnHome.range.live"));
    EXPECT_FALSE(selected("vpnHome.range.day"));
    ASSERT_NO_FATAL_FAILURE(pressing("vpnHome.range.day"));
    EXPECT_TRUE(viewModel()->showDay());
    EXPECT_TRUE(selected("vpnHome.range.day"));
    EXPECT_FALSE(selected("vpnHome.range.live"));
    ASSERT_NO_FATAL_FAILURE(pressing("vpnHome.range.live"));
    EXPECT_FALSE(viewModel()->showDay());
    // Comes last because it leaves the home page, and with it the controls checked above.
    ASSERT_NO_FATAL_FAILURE(pressing("vpnHome.egress"));
    EXPECT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
}

// The usage bar fills from the leading edge: from the left, or from the right when mirrored.
TEST_F(VpnHomePageTest, TheUsageBarFillsFromTheLeadingEdge)
{
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() && !viewModel()->usageLeft().contains(QStringLiteral("…")); }));
    QQuickItem* fill = kit.find("vpnHome.usage.fill");
    ASSERT_TRUE(fill && fill->isVisible());
    for (const bool rightToLeft : {false, true}) {
        SCOPED_TRACE(rightToLeft ? "right to left" : "left to right");
        static_cast<void>(kit.render(false, rightToLeft));
        const QRectF track = fill->parentItem()->mapRectToScene(fill->parentItem()->boundingRect());
        const QRectF filled = fill->mapRectToScene(fill->boundingRect());
        // The fixture's usage is 1 GiB of 10, so the fill is a tenth of the track, within half a
        // pixel.
        EXPECT_NEAR(filled.width(), track.width() * 0.1, 0.5);
        // The fill must touch the edge where reading begins: the two right edges meet when
        // mirrored, otherwise the two left ones.
        EXPECT_NEAR(rightToLeft ? filled.right() : filled.left(), rightToLeft ? track.right() : track.left(), 0.5);
        EXPECT_EQ(filled.top(), track.top());
        EXPECT_EQ(filled.height(), track.height());
    }
    // Puts the page back to left to right after the mirrored pass.
    static_cast<void>(kit.render(false));
}

// The range toggle swaps the live graph for the last day's chart and back; the day's chart exists
// only while it is shown.
TEST_F(VpnHomePageTest, TheRangeToggleSwapsTheLiveGraphForTheDaysChart)
{
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() != nullptr; }));
    const QString dayCaption = QStringLiteral("NO TRAFFIC RECORDED IN THE LAST 24 HOURS");
    // The live graph is hidden, not destroyed, while the day's chart is shown, which is why this
    // pointer can be used throughout the test.
    QQuickItem* graph = kit.find("vpnHome.graph");
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    EXPECT_FALSE(kit.visibleTexts().contains(dayCaption));

    kit.click(kit.find("vpnHome.range.day"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(dayCaption); }));
    EXPECT_TRUE(viewModel()->showDay());
    EXPECT_FALSE(graph->isVisible());
    kit.gallery("vpn", "home", "day-idle");

    kit.click(kit.find("vpnHome.range.live"));
    ASSERT_TRUE(kit.waitFor([&] { return !kit.visibleTexts().contains(dayCaption); }));
    EXPECT_TRUE(graph->isVisible());

    // By keyboard, as page tabs: an arrow shows the range it reaches, and the keyboard stays on it.
    kit.find("vpnHome.range.live")->forceActiveFocus(Qt::TabFocusReason);
    // The arrow moves the focus and the selection together; no further key is needed to show the
    // range.
    kit.press(Qt::Key_Right);
    EXPECT_TRUE(viewModel()->showDay());
    EXPECT_EQ(kit.focusedItem(), kit.find("vpnHome.range.day"));
    kit.press(Qt::Key_Left);
    EXPECT_FALSE(viewModel()->showDay());
    EXPECT_EQ(kit.focusedItem(), kit.find("vpnHome.range.live"));
}

// The headline keeps its size and weight in every tone, also in its italic runs.
TEST_F(VpnHomePageTest, TheHeadlineIsSetLargeInTheWeightOfEachTone)
{
    struct Run {
        const char* text;
        int weight;
        bool italic;
    };
    const struct {
        const char* tone;
        std::vector<Run> runs;
    } cases[] = {
        {"technical", {{"Not connected.", 700, false}}},
        {"bold", {{"EXPOSED.", 700, false}}},
        {"editorial", {{"You are on the ", 500, false}, {"open", 400, true}, {" internet.", 500, false}}},
    };
    const QFont headline = ui::KorvelText::sans(Qt::black, 28).font;
    const auto prefs = container.read(sharedPreferencesProvider);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        // The tone is read from the preferences, so the controller must be invalidated after the
        // write or the page would keep the tone of the case before.
        testing::wait(prefs->setString(QLatin1String(ui::KorvelThemeController::kToneKey), QLatin1String(c.tone)));
        container.invalidate(ui::korvelThemeControllerProvider);
        kit.show("/home");
        ASSERT_TRUE(kit.waitFor([&] { return viewModel() && viewModel()->tone() == QLatin1String(c.tone); }));
        kit.settle();
        QQuickItem* label = kit.find("vpnHome.headline");
        // The headline is as tall as its lines: no blank under it before the chart.
        EXPECT_NEAR(label->height(), label->property("contentHeight").toReal(), 1.0)
            << label->property("lineCount").toInt() << " lines at width " << label->width() << ", implicit height "
            << label->implicitHeight();
        const QFont font = label->property("font").value<QFont>();
        EXPECT_EQ(font.pointSizeF(), headline.pointSizeF());
        EXPECT_EQ(font.family(), QString::fromLatin1(ui::KorvelText::kSansFamily));
        // The headline is a single label holding HTML. Parsing it splits the text wherever the
        // format changes, so each fragment corresponds to one expected run: the editorial headline
        // gives three, with "open" in italics at weight 400 between two of weight 500.
        QTextDocument document;
        document.setHtml(label->property("text").toString());
        std::vector<QTextFragment> fragments;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it)
            fragments.push_back(it.fragment());
        // Fatal because the loop below indexes both lists with the same counter.
        ASSERT_EQ(fragments.size(), c.runs.size());
        for (size_t i = 0; i < fragments.size(); ++i) {
            EXPECT_EQ(fragments[i].text(), QString::fromUtf8(c.runs[i].text));
            EXPECT_EQ(fragments[i].charFormat().fontWeight(), c.runs[i].weight) << c.runs[i].text;
            EXPECT_EQ(fragments[i].charFormat().fontItalic(), c.runs[i].italic) << c.runs[i].text;
        }
        kit.gallery("vpn", "home", QStringLiteral("headline-%1").arg(QLatin1String(c.tone)));
    }
    // Mirrored, the English headline is still one sentence with its blanks, set from the right,
    // and the eyebrow above it starts at the right too.
    static_cast<void>(kit.render(false, true));
    const QQuickItem* label = kit.find("vpnHome.headline");
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("You are on the open internet.")));
    EXPECT_EQ(label->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    const QQuickItem* eyebrow = kit.find("vpnHome.eyebrow");
    const QQuickItem* eyebrowRow = kit.find("vpnHome.eyebrow.row");
    // `x` is always counted from the left, so starting at the right means that the row's far edge
    // meets the width of its container.
    EXPECT_NEAR(eyebrowRow->x() + eyebrowRow->width(), eyebrow->width(), 0.5) << "the eyebrow starts at the right";
    static_cast<void>(kit.render(false));
    EXPECT_EQ(eyebrowRow->x(), 0) << "and at the left when not mirrored";
    kit.resize(testing::kDesktopSize);
    kit.gallery("vpn", "home", "headline-editorial-desktop");
    kit.resize(testing::kPhoneSize);
}

TEST_F(VpnHomePageTest, ConnectedWithTheDeveloperElements)
{
    devModeProvider.set(container, true);
    // The name is cleaned up for display: the protocol part and the number go, and the page has to
    // show "Los Angeles, US".
    activeSublinkServerProvider.set(container, node("VMess+WS | Los Angeles #2"));
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() != nullptr; }));
    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(until([&] { return stage() == S::connected; }));
    for (int i = 0; i < 8; ++i)
        clock->advance(1s);
    ASSERT_TRUE(until([&] { return viewModel()->downSampleList().last() > 0; }, 4s));
    // The line reads to screen readers as what opens the drawer, closed and then open.
    testing::readyForScreenReader(*kit.page()->window());
    // Reads the state afresh each time, since a stored copy would not change when the drawer
    // opens.
    const auto eyebrow = [this] { return QAccessible::queryAccessibleInterface(kit.find("vpnHome.eyebrow"))->state(); };
    EXPECT_TRUE(eyebrow().expandable);
    EXPECT_TRUE(eyebrow().collapsed);
    kit.click(kit.find("vpnHome.eyebrow"));
    ASSERT_NE(viewModel()->drawer(), nullptr);
    kit.settle();
    EXPECT_TRUE(eyebrow().expanded);
    EXPECT_FALSE(eyebrow().collapsed);
    const QStringList shown = kit.visibleTexts();
    for (const char* text : {"LIVE DIAG", "🟢 CONNECTED", "UPTIME", "NE RSS", "Los Angeles, US", "Disconnect"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text << " in " << shown.join('|').toStdString();
    kit.gallery("vpn", "home", "connected-developer");

    // The grid's cells are parted by hairlines that differ from the cells themselves.
    for (const bool dark : {false, true}) {
        const QImage image = kit.render(dark);
        QQuickItem* ping = kit.find("drawer.ping");
        // The image may have more pixels than the window has units, so positions are multiplied by
        // this factor before a pixel is read.
        const qreal scale = qreal(image.width()) / ping->window()->width();
        const QPointF edge = ping->mapToScene(QPointF(ping->width(), ping->height() - 3)) * scale;
        const QRgb cell = image.pixel(int(edge.x()) - 3, int(edge.y()));
        int lines = 0;
        // Scaling can put the edge between two pixels, so the five around it are compared with a
        // pixel taken three to the left, inside the cell. One that differs is enough to prove a
        // line.
        for (int x = int(edge.x()) - 2; x <= int(edge.x()) + 2; ++x)
            lines += image.pixel(x, int(edge.y())) != cell ? 1 : 0;
        EXPECT_GT(lines, 0) << (dark ? "dark" : "light");
    }

    viewModel()->setShowDay(true);
    kit.settle();
    kit.gallery("vpn", "home", "day", false);
}

TEST_F(VpnHomePageTest, TheButtonReadsCancelWhileConnecting)
{
    // The administrator prompt stays open: the connect sits in connecting.
    prompt->hold();
    activeSublinkServerProvider.set(container, node("Tokyo"));
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() != nullptr; }));
    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(l10n::tr().common.cancel()); }))
        << kit.visibleTexts().join('|').toStdString();
    // The same button now cancels. The stage must go to idle and not to failed, although the
    // prompt was never answered.
    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(until([&] { return stage() == S::idle; }));
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Connect")); }));
    // Lets the coroutine still waiting in the prompt run to its end before the test does.
    prompt->answer(vpn::PrivilegeStatus::denied);
}

TEST_F(VpnHomePageTest, SaysUnderTheButtonWhatTheUserCanRemedy)
{
    const QString core = root.filePath("Resources/mihomo");
    ASSERT_TRUE(QFile::remove(core));
    ASSERT_NO_FATAL_FAILURE(connectUntilItFails());
    const QString shown = l10n::tr().vpn.home.setup.coreMissing(core);
    EXPECT_TRUE(kit.visibleTexts().contains(shown)) << kit.visibleTexts().join('|').toStdString();
    kit.gallery("vpn", "home", "core-missing");
}

// The failure is said once, in the words under the button, after the connect was said to start.
TEST_F(VpnHomePageTest, SaysTheConnectAndItsFailureToScreenReadersOnce)
{
    const QString core = root.filePath("Resources/mihomo");
    ASSERT_TRUE(QFile::remove(core));
    QStringList said;
    activeSublinkServerProvider.set(container, node("Tokyo"));
    kit.show("/home");
    ASSERT_TRUE(kit.waitFor([this] { return viewModel() != nullptr; }));
    // Connected before the click, because the first announcement comes with the tap. Using the
    // view model as the context ends the connection together with it.
    QObject::connect(viewModel(), &KorvelVpnHomeViewModel::announce, viewModel(),
                     [&](const QString& text) { said.append(text); });
    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(until([&] { return stage() == S::failed; }));
    kit.settle();
    // Comparing the whole list proves the order and also that nothing else was said, in particular
    // not the engine's general "Connection failed".
    EXPECT_EQ(said, (QStringList{l10n::tr().vpn.home.saidConnecting(), l10n::tr().vpn.home.setup.coreMissing(core)}));
}

TEST_F(VpnHomePageTest, NamesTheFileItRefusesTheNetworkRightsAndWhy)
{
    // The user's link points at a program that is not the core.
    const QString core = root.filePath("Resources/mihomo");
    const QString other = QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath();
    ASSERT_TRUE(QFile::remove(core));
    ASSERT_TRUE(QFile::link(other, core));
    // The helper would approve if it were asked, and each file is reported as owned by root, so
    // neither a refusal nor ownership can explain the failure. What remains is that the program is
    // not the core.
    privilegeOf = [this](const QString& path) {
        return std::make_shared<vpn::LinuxTunPrivilege>(
            path, QStringList{vpn::testing::binProgram("elevation_stand_in"), "approve", root.filePath("record")},
            [](const QString&) {
                return vpn::FileOwnership{0, 0755};
            });
    };
    ASSERT_NO_FATAL_FAILURE(connectUntilItFails());
    const QString shown = l10n::tr().vpn.home.setup.notTheCore(other);
    EXPECT_TRUE(kit.visibleTexts().contains(shown)) << kit.visibleTexts().join('|').toStdString();
    // A prompt would have left this file, so its absence shows that the check came before any
    // request for rights.
    EXPECT_FALSE(QFile::exists(root.filePath("record"))) << "no administrator prompt";
    kit.gallery("vpn", "home", "core-refused");
}

// The VPN tab through the whole app, the way a user goes: pick a server in the picker, connect
// against the stand-in core, watch the graph move, disconnect.
class VpnJourneyTest : public VpnHomeTest {
protected:
    // Clicks the picker's row titled `title` once it is listed.
    static void pickInThePicker(testing::JourneyKit& kit, const QString& title)
    {
        // Stays -1 until the title is found. The index counts all entries of the list, including
        // those that are not rows, and the same number appears in the item's object name.
        int row = -1;
        ASSERT_TRUE(kit.waitFor([&] {
            const auto* picker = qobject_cast<KorvelLocationsViewModel*>(kit.viewModel());
            if (!picker)
                return false;
            const auto& entries = picker->entries()->entries();
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (entries[i].kind == PickerEntry::Kind::row && entries[i].title == title)
                    row = int(i);
            // An entry can be in the model before its item exists, so both are waited for.
            return row >= 0 && kit.find(QStringLiteral("locations.row.%1").arg(row)) != nullptr;
        }));
        kit.click(kit.find(QStringLiteral("locations.row.%1").arg(row)));
    }
};

TEST_F(VpnJourneyTest, PicksAServerConnectsAndDisconnects)
{
    app.signIn();
    testing::JourneyKit kit(overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
    // The app runs in a container of its own. The fixture's `stage()` and `snackbar()` read the
    // other one, so the engine is taken from here.
    ProviderContainer& running = kit.app().container();
    const auto core = running.read(v2rayEngineProvider);
    const auto pump = [&](const std::function<bool()>& done, Duration limit = 13s) {
        return vpn::testing::runVirtual(*clock, limit, done);
    };
    // A node the user stored on this device earlier.
    testing::wait(
        running.read(localVpnNodeStoreProvider)
            ->save(LocalVpnNode{QStringLiteral("n1"), QStringLiteral("Tokyo"), kVlessLink, clock->currentDateTime()}));

    ASSERT_EQ(kit.router().location(), QStringLiteral("/home")) << "the app opens on the VPN tab";
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(l10n::tr().vpn.home.pickRegion()); }));

    kit.click(kit.find("vpnHome.egress"));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
    // A whole word typed into the search keeps the focus in the field while the list narrows.
    QQuickItem* search = kit.find("locations.search");
    kit.click(search);
    kit.type(QStringLiteral("tokyo"));
    EXPECT_EQ(kit.shownText(search), QStringLiteral("tokyo"));
    // The focus may sit on an inner item of the search field, hence the check for an ancestor
    // rather than for the field itself.
    EXPECT_TRUE(search->isAncestorOf(kit.focusedItem()));
    ASSERT_NO_FATAL_FAILURE(pickInThePicker(kit, QStringLiteral("Tokyo")));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/home")) << "a pick closes the picker";
    ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Tokyo")); }));

    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(pump([&] { return core->snapshot().stage == S::connected; }));
    const auto* home = qobject_cast<KorvelVpnHomeViewModel*>(kit.viewModel());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(pump([&] { return home->downSampleList().last() > 0; }, 6s)) << "the graph moves";
    kit.settle();
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Disconnect")));
    const QObject* graphFrames = kit.find("vpnHome.graph")->findChild<QObject*>(QStringLiteral("networkGraph.frames"));
    ASSERT_NE(graphFrames, nullptr);
    EXPECT_TRUE(graphFrames->property("running").toBool()) << "connected, the graph moves on every displayed frame";

    kit.click(kit.find("vpnHome.toggle"));
    ASSERT_TRUE(pump([&] { return core->snapshot().stage == S::idle; }));
    kit.settle();
    EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Connect")));
    // The process id file is still there after the stop, so the process it names can be checked
    // for having really ended.
    const qint64 pid = vpn::testing::readPid(root.filePath("run/korvel-mihomo"));
    EXPECT_TRUE(pump([&] { return !vpn::testing::processAlive(pid); }, 6s)) << "the core is stopped";
}

// The live graph ticks only while someone can see it: not while another tab shows, the picker
// covers the home, the day's chart stands in its place, or the window is minimised or hidden.
// Shown again, its pulses go on from where they stood. Not connected, only its pulse moves, on
// idle frames of its clock rather than on every displayed frame.
// A pick in the server picker, opened by the keyboard from the egress row or from Connect with
// nothing picked, brings the focus back onto the egress row, whose name a screen reader then hears
// with the server picked.
TEST_F(VpnJourneyTest, APickGivesTheFocusBackToTheEgressRowWhichSaysTheServer)
{
    app.signIn();
    for (const char* opener : {"vpnHome.egress", "vpnHome.toggle"}) {
        SCOPED_TRACE(opener);
        testing::JourneyKit kit(overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
        ProviderContainer& running = kit.app().container();
        testing::wait(running.read(localVpnNodeStoreProvider)
                          ->save(LocalVpnNode{QStringLiteral("n1"), QStringLiteral("Tokyo"), kVlessLink,
                                              clock->currentDateTime()}));
        // The first round leaves Tokyo picked and remembered. Both are cleared, because with a
        // pick in place the toggle would connect instead of opening the picker.
        testing::wait(clearActiveVpnSelection(running));
        activeSublinkServerProvider.set(running, std::nullopt);
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(l10n::tr().vpn.home.pickRegion()); }));
        QQuickItem* egress = kit.find("vpnHome.egress");
        ASSERT_TRUE(egress);
        kit.find(QString::fromLatin1(opener))->forceActiveFocus(Qt::TabFocusReason);
        kit.press(Qt::Key_Return);
        ASSERT_TRUE(kit.waitFor([&] { return kit.router().location() == QLatin1String("/vpn/locations"); }));
        ASSERT_NO_FATAL_FAILURE(pickInThePicker(kit, QStringLiteral("Tokyo")));
        ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
        // Compared with the item found before the picker opened: the home page stays alive
        // underneath, so the focus must return to the very same row.
        EXPECT_TRUE(kit.waitFor([&] { return kit.focusedItem() == egress; }))
            << (kit.focusedItem() ? kit.focusedItem()->objectName().toStdString() : "none");
        testing::readyForScreenReader(*egress->window());
        const QAccessibleInterface* face = QAccessible::queryAccessibleInterface(egress);
        ASSERT_TRUE(face);
        EXPECT_TRUE(face->text(QAccessible::Name).contains(QStringLiteral("Tokyo")))
            << face->text(QAccessible::Name).toStdString();
    }
}

TEST_F(VpnJourneyTest, TheGraphTicksOnlyWhileItIsOnScreen)
{
    app.signIn();
    testing::JourneyKit kit(overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
    ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("vpnHome.graph") != nullptr; }));
    auto* graph = qobject_cast<ui::TunnelHeroPainter*>(kit.find("vpnHome.graph"));
    ASSERT_NE(graph, nullptr);
    // Puts the graph on the test's clock; otherwise advancing that clock would not move the
    // pulses.
    graph->setClock(*clock);
    const QObject* frames = graph->findChild<QObject*>(QStringLiteral("networkGraph.frames"));
    ASSERT_NE(frames, nullptr);
    QQuickWindow* window = graph->window();
    ASSERT_NE(window, nullptr);
    const auto ticking = [&] { return graph->ticking(); };
    // Whether the pulses move over a few displayed frames and idle frames.
    const auto moves = [&] {
        // Reads the animation's position before and after 200 virtual milliseconds. The call
        // itself lets time pass, so while the graph is away it also proves that time alone does
        // not move it.
        const double before = graph->animation().t();
        clock->advance(200ms);
        kit.settle();
        return graph->animation().t() > before;
    };
    ASSERT_TRUE(ticking());
    ASSERT_TRUE(moves());
    EXPECT_FALSE(frames->property("running").toBool()) << "not connected, it asks for no displayed frame";

    // One way of hiding the graph and the way back from it. Each `comeBack` must restore the home
    // fully, because the next case starts from there.
    struct Away {
        const char* name;
        std::function<void()> leave;
        std::function<void()> comeBack;
    };
    const Away cases[] = {
        {"another tab shown", [&] { kit.click(kit.find("tabBar.tab3")); }, [&] { kit.click(kit.find("tabBar.tab0")); }},
        {"the picker over the home", [&] { kit.click(kit.find("vpnHome.egress")); },
         [&] { kit.click(kit.find("locations.back")); }},
        {"the day's chart in its place", [&] { kit.click(kit.find("vpnHome.range.day")); },
         [&] { kit.click(kit.find("vpnHome.range.live")); }},
        {"the window minimised",
         [&] {
             window->showMinimized();
             kit.settle();
         },
         [&] {
             window->showNormal();
             kit.settle();
         }},
        {"the window hidden",
         [&] {
             window->hide();
             kit.settle();
             EXPECT_FALSE(window->isExposed());
         },
         [&] {
             window->show();
             kit.settle();
         }},
    };
    for (const Away& away : cases) {
        SCOPED_TRACE(away.name);
        away.leave();
        EXPECT_FALSE(ticking());
        // Taken after leaving and before more time passes; the final check against it shows that
        // the animation resumed and did not restart at zero.
        const double stood = graph->animation().t();
        EXPECT_FALSE(moves());

        away.comeBack();
        EXPECT_EQ(kit.router().location(), QStringLiteral("/home"));
        EXPECT_TRUE(ticking());
        EXPECT_TRUE(moves());
        EXPECT_GT(graph->animation().t(), stood) << "it goes on rather than starting over";
    }
}

// A service connect waits for its configuration while the user goes to the picker and back: a
// Cancel there, or a server picked instead, ends it, whichever home page started it.
TEST_F(VpnJourneyTest, AServiceConnectLeftForThePickerEndsOnCancelOrGivesWayToAPick)
{
    app.signIn();
    // Its host differs from that of the stored node, so the core's configuration file tells which
    // of the two servers is really in use.
    const QString serviceLink = QStringLiteral(
        "vless://0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0@service.example.net?sni=www.example.com#Frankfurt");
    app.backend.server.on("GET", "/api/me/vpn", ScriptedReply::json(200, kSubscriptions.toStdString()));
    enum class Then { cancel, pick };
    // Cancel runs first: the pick starts a core, and its process id file would spoil the
    // `coreStarted()` check of a case that followed.
    for (const Then then : {Then::cancel, Then::pick}) {
        SCOPED_TRACE(then == Then::cancel ? "cancel" : "pick");
        ScriptedReply config = ScriptedReply::json(
            200, R"({"subId":"s1","enabled":true,"uris":[")" + serviceLink.toStdString() + R"("]})");
        config.holdHead = true;
        app.backend.server.on("GET", "/api/me/vpn/config", config);
        app.backend.server.hold();
        testing::JourneyKit kit(overrides({accountShadowsocksNodesProvider.overrideWithValue({})}));
        ProviderContainer& running = kit.app().container();
        const auto core = running.read(v2rayEngineProvider);
        const auto pump = [&](const std::function<bool()>& done, Duration limit = 13s) {
            return vpn::testing::runVirtual(*clock, limit, done);
        };
        testing::wait(running.read(localVpnNodeStoreProvider)
                          ->save(LocalVpnNode{QStringLiteral("n1"), QStringLiteral("Tokyo"), kVlessLink,
                                              clock->currentDateTime()}));
        // Each case starts from the service alone, nothing remembered.
        testing::wait(clearActiveVpnSelection(running));
        pump([] { return false; }, 0s);
        activeSublinkServerProvider.set(running, std::nullopt);
        activeServiceProvider.set(running, service("Germany Pro"));
        ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(QStringLiteral("Germany Pro, DE")); }));

        // The request count carries over from the case before, so the wait looks for an increase
        // and not for a fixed number.
        const int configs = requests("/api/me/vpn/config");
        kit.click(kit.find("vpnHome.toggle"));
        ASSERT_TRUE(pump([&] { return requests("/api/me/vpn/config") > configs; }, 3s));
        EXPECT_EQ(core->snapshot().stage, S::connecting);

        kit.click(kit.find("vpnHome.egress"));
        ASSERT_EQ(kit.router().location(), QStringLiteral("/vpn/locations"));
        if (then == Then::cancel) {
            kit.click(kit.find("locations.back"));
            ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
            ASSERT_TRUE(kit.waitFor([&] { return kit.visibleTexts().contains(l10n::tr().common.cancel()); }))
                << stageName(core->snapshot().stage).toStdString() << " " << kit.visibleTexts().join('|').toStdString();
            kit.click(kit.find("vpnHome.toggle"));
            ASSERT_TRUE(pump([&] { return core->snapshot().stage == S::idle; }));
        } else {
            ASSERT_NO_FATAL_FAILURE(pickInThePicker(kit, QStringLiteral("Tokyo")));
            ASSERT_EQ(kit.router().location(), QStringLiteral("/home"));
            // There is no further tap on the toggle: picking a server while the connect is running
            // moves that connect to the picked server.
            ASSERT_TRUE(pump([&] { return core->snapshot().stage == S::connected; }));
        }

        // The configuration arrives late; the attempt it belonged to has ended.
        app.backend.server.release();
        // Time for the late configuration to arrive, so that the checks below would notice if it
        // were still acted on.
        pump([] { return false; }, 5s);
        const auto remembered = testing::wait(running.future(activeVpnSelectionProvider));
        if (then == Then::cancel) {
            EXPECT_EQ(core->snapshot().stage, S::idle);
            EXPECT_FALSE(coreStarted()) << "the cancelled connect started a core";
            EXPECT_EQ(remembered, std::nullopt);
        } else {
            EXPECT_EQ(core->snapshot().stage, S::connected);
            EXPECT_EQ(core->snapshot().label, QStringLiteral("Tokyo"));
            // The label alone could name one server while another is in use, so the file written
            // for the core is read as well.
            QFile configuration(root.filePath("run/korvel-mihomo/config.yaml"));
            ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
            const QByteArray written = configuration.readAll();
            EXPECT_TRUE(written.contains("vless.example.net")) << "the picked server is what runs";
            EXPECT_FALSE(written.contains("service.example.net"));
            ASSERT_TRUE(remembered);
            EXPECT_EQ(remembered->rawUri(), std::optional<QString>(kVlessLink)) << "and what is remembered";
            kit.settle();
            EXPECT_TRUE(kit.visibleTexts().contains(QStringLiteral("Tokyo")));
            // The fixture's destructor stops only the engine of its own container, so the one
            // started by the app has to be stopped here.
            kit.click(kit.find("vpnHome.toggle"));
            ASSERT_TRUE(pump([&] { return core->snapshot().stage == S::idle; }));
        }
    }
}

}  // namespace
}  // namespace korvel
