/*
 * Tests the owned-eSIM detail screen from the outside: each page test scripts the backend's
 * answers for one ICCID, opens its route, and then reads the view model, the visible items and
 * what a screen reader was told. Two plain tests come first and check the top-up labels and the
 * sparkline geometry without any screen. The page tests share a fixture whose order matters: sign
 * in, script the answers, show the page, then wait for its loads. Where a passing state must be
 * caught, the server holds its reply until the test has looked. Spinners end when the test clock
 * is advanced, not by real waiting.
 */
#include "features/esim/application/esim_topup.h"
#include "features/esim/presentation/esim_topup_sheet_model.h"
#include "features/esim/presentation/esim_usage_sparkline.h"
#include "features/esim/presentation/korvel_esim_live_detail_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/primitives/spoken.h"

#include "esim_screens.h"
#include "utf8_text.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::u;

// kLiveEsimPath spells the same digits out again. The route is opened with one and the replies are
// scripted under the other, so both must change together, as must the ICCID inside the JSON
// answers.
const QString kLiveIccid = QStringLiteral("8988247000001234567");
const std::string kLiveEsimPath = "/api/me/esim/8988247000001234567";

// The usage in here, 100 of 3072 MB, differs on purpose from the latest one in kUsage, 512 of 1536
// MB. The status text therefore shows which of the two sources the screen took.
constexpr char kActive[] = R"({"data":{"iccid":"8988247000001234567","state":"active","country":"JP",
  "planName":"Japan 7 Days 3GB","dataLabel":"3 GB","dataTotalMb":3072,"expiresAt":"2026-03-14 18:00:00",
  "usage":{"totalMb":3072,"usedMb":100}}})";
// The history mixes its kinds: two readings in megabytes and a last one with just a percentage and
// a time that cannot be parsed. The dates are tied to the test clock, for which 10 March 2026 is
// today: the expected texts put 08:00 under "TODAY" and 23:59 under "YESTERDAY".
constexpr char kUsage[] = R"({"data":{"latest":{"totalMb":1536,"usedMb":512},"history":[
  {"usedMb":200,"snapshotAt":"2026-03-09T23:59:00"},
  {"usedMb":512,"snapshotAt":"2026-03-10T08:00:00"},
  {"usagePercent":37.6,"snapshotAt":"garbage"}]}})";
// The first offer is complete. The second has an empty name, no plan_code and a price in cents
// alone, so it exercises the fallbacks: the title "Top-up", the label "4.50 EUR", and a purchase
// by id.
constexpr char kTopups[] = R"({"data":[
  {"id":"tp-1","plan_code":"TP1","name":"Japan +1 GB","data_mb":1024,"validity_days":7,"price_display":"$4.50"},
  {"id":"tp-2","name":"","data_mb":1536,"amount_cents":450,"currency":"eur"}]})";
// validity_days is 0 here, yet the active page is expected to show "7 days", so that figure does
// not come from this field. Price, hotspot and carriers do.
constexpr char kLiveCatalogue[] = R"({"plans":[
  {"id":"jp-7","plan_code":"JP7","countries":["JP"],"data_mb":3072,"validity_days":0,"price_display":"$9.00",
   "amount_cents":900,"features":{"hotspot":true},"carriers":["Docomo","SoftBank"]}]})";

// Parsing throws on malformed JSON, so a typo in a case fails the test with an exception instead
// of giving an empty plan.
KorvelEsimPlan planOf(const char* json)
{
    return KorvelEsimPlan::fromJson(nlohmann::ordered_json::parse(json));
}

TEST(EsimTopupTest, RowsReadTheirDataDaysAndPrice)
{
    const struct {
        const char* json;
        const char* title;
        const char* subtitle;
        // Empty means that no price label is expected at all, which differs from an empty label.
        // Without a currency 450 cents read "$4.50"; with "eur" they read "4.50 EUR".
        std::optional<const char*> price;
    } cases[] = {
        {R"({"id":"a","name":"Boost","data_mb":2048,"validity_days":30,"price_display":"$9"})", "Boost",
         "\u20662 GB\u2069 · 30 d", "$9"},
        {R"({"id":"a","data_mb":1536,"amount_cents":450})", "Top-up", "\u20661.5 GB\u2069", "$4.50"},
        {R"({"id":"a","data_mb":500,"amount_cents":450,"currency":"eur"})", "Top-up", "\u2066500 MB\u2069", "4.50 EUR"},
        {R"({"id":"a","unlimited":true,"data_mb":500,"validity_days":3})", "Top-up", "Unlimited · 3 d", std::nullopt},
        {R"({"id":"a","validity_days":0})", "Top-up", "—", std::nullopt},
    };
    for (const auto& c : cases) {
        const KorvelEsimPlan plan = planOf(c.json);
        EXPECT_EQ(esimTopupTitle(plan), u(c.title)) << c.json;
        EXPECT_EQ(esimTopupSubtitle(plan), u(c.subtitle)) << c.json;
        const std::optional<QString> price = esimTopupPriceLabel(plan);
        EXPECT_EQ(price, c.price ? std::optional<QString>(u(*c.price)) : std::nullopt) << c.json;
    }
    // The plan code is what gets bought when there is one; the id is used when it is absent.
    EXPECT_EQ(esimTopupPurchaseCode(planOf(R"({"id":"tp","plan_code":"TP"})")), u("TP"));
    EXPECT_EQ(esimTopupPurchaseCode(planOf(R"({"id":"tp"})")), u("tp"));
}

// In a box 100 wide and 64 high, the lowest value lies at y = 63 and the highest at y = 1, with x
// spread evenly. For 100, 300, 200 the range is 200, so the last point is halfway: 63 - 62 * 100 /
// 200 = 32. A flat series has a range of zero and rests on the bottom line, a single value is
// centred at x = 50, and an empty series gives no points.
TEST(EsimSparklineTest, PointsSpanTheWidthBetweenOneAboveTheBottomAndOneBelowTheTop)
{
    const struct {
        std::vector<double> series;
        QList<QPointF> points;
    } cases[] = {
        {{5, 5, 5}, {{0, 63}, {50, 63}, {100, 63}}},
        {{42}, {{50, 63}}},
        {{100, 300, 200}, {{0, 63}, {50, 1}, {100, 32}}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(esimSparklinePoints(c.series, QSizeF(100, 64)), c.points) << c.series.size();
}

// Holds one set of screens with its scripted server, clock and session. GoogleTest builds a new
// fixture for each test, so request counts and scripted replies start afresh every time.
class EsimLiveDetailPageTest : public ::testing::Test {
protected:
    // Null when the current page has no view model or one of another type; the sign-out test
    // relies on that to see that the screen is gone. Ask again after a navigation rather than keep
    // the pointer, since the model belongs to the page being shown.
    KorvelEsimLiveDetailViewModel* viewModel()
    {
        return qobject_cast<KorvelEsimLiveDetailViewModel*>(s.kit.viewModel());
    }

    // Scripts the eSIM, its usage and its top-ups, but requests nothing: call it before
    // showLoaded() or refresh(). Calling it again replaces the earlier replies, which is how a
    // test brings back good answers after a failure.
    void answer(const char* detail, const char* usage = kUsage, const char* topups = kTopups)
    {
        s.app.backend.server.on("GET", kLiveEsimPath, testing::ScriptedReply::json(200, detail));
        s.app.backend.server.on("GET", kLiveEsimPath + "/usage", testing::ScriptedReply::json(200, usage));
        s.app.backend.server.on("GET", kLiveEsimPath + "/topups", testing::ScriptedReply::json(200, topups));
    }

    // Opens the page and waits for all three loads, because each section has its own phase and may
    // finish in any order. It needs a signed-in session and answer() beforehand, and returns false
    // if the phases are not reached. Empty usage data or an empty top-up list still counts as
    // shown.
    bool showLoaded()
    {
        s.kit.show(QStringLiteral("/esim/owned/") + kLiveIccid);
        return s.kit.waitFor([&] {
            return viewModel()->phase() == KorvelEsimLiveDetailViewModel::Shown
                && viewModel()->usagePhase() == KorvelEsimLiveDetailViewModel::SectionShown
                && viewModel()->topupsPhase() == KorvelEsimLiveDetailViewModel::SectionShown;
        });
    }

    testing::EsimScreens s;
};

// Runs without signing in: the screen must reach its not-found state from the route alone.
TEST_F(EsimLiveDetailPageTest, AnUnknownIccidShowsNotFoundWithoutARequest)
{
    // An empty ICCID (a trailing "/") is not found either, not the eSIM home.
    for (const char* location : {"/esim/owned/123456789", "/esim/owned/"}) {
        SCOPED_TRACE(location);
        s.kit.show(QString::fromLatin1(location));
        // The router stays on the address asked for, so the notice is shown in place and not
        // through a redirect.
        EXPECT_EQ(s.kit.router().location(), QLatin1String(location));
        ASSERT_TRUE(viewModel());
        EXPECT_EQ(viewModel()->phase(), KorvelEsimLiveDetailViewModel::NotFound);
        EXPECT_TRUE(s.kit.visibleTexts().contains(u("eSIM not found")));
        // Loading again could not turn a bad address into a good one, so the card offers just the
        // way back.
        EXPECT_FALSE(s.kit.find("esimLive.notice.retry")->isVisible());
        EXPECT_TRUE(s.kit.find("esimLive.notice.back")->isVisible());
    }
    // Checked after both addresses, so neither of them may have sent a service request.
    EXPECT_TRUE(s.app.serviceRequests().empty());
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "live-detail", "not-found", false);
}

// Each failure shows its card, which a screen reader is told as it comes up or changes: the same
// card again is not said again.
TEST_F(EsimLiveDetailPageTest, FailedLoadsShowTheirCard)
{
    s.app.signIn();
    const struct {
        int status;
        const char* body;
        const char* title;
        const char* message;
        // Whether the card offers another try. A 404 does not, since asking again for an eSIM that
        // is not in the account would not help.
        bool retry;
        // Whether this row adds an announcement. It depends on the row before: the 500 yields the
        // same title and message as the 403 above it, so nothing new is said. Keep those two rows
        // together. The two 429 rows differ in their seconds, 45 read from the detail and 30 when
        // it names none, so both are said.
        bool said;
    } cases[] = {
        {404, R"({"status":404})", "eSIM not found",
         "We could not find that eSIM in your account. Check the link and try again.", false, true},
        {429, R"({"status":429,"detail":"retry in 45s"})", "Too many requests", "Try again in 45 seconds.", true, true},
        {429, R"({"status":429,"detail":"slow down"})", "Too many requests", "Try again in 30 seconds.", true, true},
        {403, R"({"status":403})", "Connection issue", "Couldn't reach Korvel. Try again.", true, true},
        {500, "{}", "Connection issue", "Couldn't reach Korvel. Try again.", true, false},
        {401, R"({"status":401})", "Sign in", "Sign in to view your eSIM details.", true, true},
    };
    // Counts the loads so far. It tells the first pass, which opens the page, from the later ones,
    // which refresh it, and it is also the total of GETs the server must have seen.
    int asked = 0;
    for (const auto& c : cases) {
        // Each answer comes through the card's own retry, which loads the eSIM again; it is held
        // until the count of texts said is taken.
        testing::ScriptedReply held = testing::ScriptedReply::json(c.status, c.body);
        // The reply must be marked and the server told to hold before the load starts; otherwise
        // the answer could arrive before the count below is taken.
        held.holdHead = true;
        s.app.backend.server.on("GET", kLiveEsimPath, held);
        s.app.backend.server.hold();
        if (asked == 0)
            s.kit.show(QStringLiteral("/esim/owned/") + kLiveIccid);
        else
            viewModel()->refresh();
        ++asked;
        // Waiting for the request to reach the server proves that this row's load is under way
        // while its answer is still held back.
        ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("GET", kLiveEsimPath) == asked; })) << c.status;
        const int before = testing::timesSaid(s.kit.page());
        s.app.backend.server.release();
        ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->noticeMessage() == u(c.message); })) << c.status;
        EXPECT_EQ(viewModel()->phase(), KorvelEsimLiveDetailViewModel::Failed) << c.status;
        EXPECT_EQ(viewModel()->noticeTitle(), u(c.title)) << c.status;
        EXPECT_EQ(viewModel()->noticeRetry(), c.retry) << c.status;
        EXPECT_EQ(s.kit.find("esimLive.notice.retry")->isVisible(), c.retry) << c.status;
        EXPECT_EQ(testing::timesSaid(s.kit.page()), before + (c.said ? 1 : 0)) << c.status;
        // Holds for the silent row too, because the phrase said last is the identical one from the
        // row before.
        EXPECT_EQ(testing::lastSaid(s.kit.page()), ui::Spoken::phrase({u(c.title), u(c.message)})) << c.status;
    }
    s.clock->advance(std::chrono::milliseconds(200));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    // The 401 row comes last so that this picture shows the signed-out card.
    s.kit.gallery("esim", "live-detail", "signed-out", false);
}

// Walks the whole page of an active eSIM: first the closed view, then usage and top-ups opened by
// the bar's button, then closed again.
TEST_F(EsimLiveDetailPageTest, AnActiveEsimShowsItsStateAndOpensUsageAndTopups)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(200, kLiveCatalogue));
    answer(kActive);
    ASSERT_TRUE(showLoaded());
    // The plan's price, carriers and hotspot come from the catalogue, which loads on its own.
    ASSERT_TRUE(s.kit.waitFor([&] { return !viewModel()->planPrice().isEmpty(); }));
    EXPECT_EQ(viewModel()->title(), u("Japan"));
    EXPECT_EQ(viewModel()->stateText(), u("ACTIVE"));
    // 512 MB and 1.5 GB come from kUsage, not from the 100 of 3072 MB inside the eSIM's own
    // answer. The expiry on 14 March is four days after the test clock's 10 March.
    EXPECT_EQ(viewModel()->statusDetail(), u("\u2066512 MB\u2069 / \u20661.5 GB\u2069 · expires in 4 days"))
        << "the latest usage wins";
    // 512 / 1536 is one third used, so the text below gives the remaining 66.7 % rounded to 67 %.
    EXPECT_NEAR(viewModel()->usageFraction(), 1.0 / 3.0, 1e-9);
    EXPECT_EQ(viewModel()->usageValueText(), u("512 MB of 1.5 GB, 67% remaining"));
    EXPECT_EQ(viewModel()->planPrice(), u("$9.00"));
    const QStringList shown = s.kit.visibleTexts();
    for (const char* text : {"DATA ONLY", "PER-COUNTRY", "7 days", "Included", "Docomo · SoftBank",
                             "LPA scan · eSIM install", "ALREADY ACTIVE", "Top up"})
        EXPECT_TRUE(shown.contains(u(text))) << text;
    EXPECT_FALSE(s.kit.find("esimLive.trend")->isVisible());
    s.kit.gallery("esim", "live-detail", "active");
    EXPECT_TRUE(s.kit.tabOrder(4).contains(u("esimLive.action"))) << "the bar's button is reached by Tab";
    // "Top up" opens the top-ups under it and "Hide top-ups" closes them: screen readers hear
    // which, as the button's expanded or collapsed state.
    const auto opened = [&](bool open) {
        // Accessibility has to be on before the interface is queried, so this comes first on every
        // call.
        testing::turnAccessibilityOn();
        const QAccessible::State state = QAccessible::queryAccessibleInterface(s.kit.find("esimLive.action"))->state();
        EXPECT_TRUE(state.expandable);
        // The state's flags are bit-fields, so they are turned into bool before being compared.
        // Both are checked because a button that set neither, or both, would tell a screen reader
        // nothing useful.
        EXPECT_EQ(bool(state.expanded), open);
        EXPECT_EQ(bool(state.collapsed), !open);
    };
    opened(false);

    s.kit.click(s.kit.find("esimLive.action"));
    EXPECT_TRUE(viewModel()->showTopups());
    opened(true);
    EXPECT_TRUE(s.kit.find("esimLive.trend")->isVisible());
    // The series is 200, 512, 37.6: current is the last value, rounded to 38, and peak is the
    // largest.
    EXPECT_EQ(viewModel()->sparklineValue(), u("current 38, peak 512")) << "the last one has only a percentage";
    // Days are split at midnight and not by hours elapsed: 23:59 falls under "YESTERDAY" although
    // 08:00 is just eight hours later. A time that cannot be parsed goes under "EARLIER" and is
    // shown as it was received.
    const QStringList open = s.kit.visibleTexts();
    for (const char* text :
         {"Hide top-ups", "EARLIER", "garbage", "38%", "TODAY", "08:00", "YESTERDAY", "23:59", "TOP-UPS", "Japan +1 GB",
          "\u20661 GB\u2069 · 7 d", "$4.50", "Top-up", "\u20661.5 GB\u2069", "4.50 EUR"})
        EXPECT_TRUE(open.contains(u(text))) << text;
    EXPECT_TRUE(s.kit.find("esimLive.topup.1.buy")->isVisible()) << "an offer without a code is bought by its id";
    s.kit.gallery("esim", "live-detail", "usage");
    s.kit.scrolledTo(s.kit.find("esimLive.topup.1.buy"));
    s.kit.gallery("esim", "live-detail", "topups");

    s.kit.click(s.kit.find("esimLive.action"));
    EXPECT_FALSE(viewModel()->showTopups());
    EXPECT_FALSE(s.kit.find("esimLive.trend")->isVisible());
    opened(false);
}

// Every text of the owned eSIM is said; each "Buy top-up" button says which top-up it buys and
// Press opens its sheet as a click does; Tab scrolls each button it reaches into view.
TEST_F(EsimLiveDetailPageTest, AScreenReaderTellsTheTopupsApartAndTabShowsEachOne)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(200, kLiveCatalogue));
    answer(kActive);
    ASSERT_TRUE(showLoaded());
    ASSERT_TRUE(s.kit.waitFor([&] { return !viewModel()->planPrice().isEmpty(); }));
    QQuickItem* page = s.kit.page();
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());
    // Looks for the spoken object that carries the value, to show that label and value are said
    // together and not as two loose texts.
    const auto validity = testing::carrierOf(testing::spokenObjects(page), u("7 days"));
    ASSERT_TRUE(validity);
    EXPECT_EQ(validity->name(), u("VALIDITY, 7 days")) << "a fact says its label and its value";

    s.kit.click(s.kit.find("esimLive.action"));
    s.kit.settle();
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());
    // Collected after the top-ups are open and settled, as the buy buttons have to be among the
    // objects.
    const auto spoken = testing::spokenObjects(page);
    // Both buttons have the same name, so the description, made of title, subtitle and price, is
    // what tells them apart.
    const struct {
        const char* button;
        const char* description;
    } cases[] = {
        {"esimLive.topup.0.buy", "Japan +1 GB, \u20661 GB\u2069 · 7 d, $4.50"},
        {"esimLive.topup.1.buy", "Top-up, \u20661.5 GB\u2069, 4.50 EUR"},
    };
    for (const auto& c : cases) {
        const auto buy = testing::spokenNamed(spoken, u(c.button));
        ASSERT_TRUE(buy) << c.button;
        EXPECT_EQ(buy->name(), u("Buy top-up")) << c.button;
        EXPECT_EQ(buy->face->text(QAccessible::Description), u(c.description)) << c.button;
    }

    EXPECT_EQ(testing::silentTabStops(s.kit, 12), QStringList());
    QQuickItem* list = s.kit.find("esimLive.list");
    ASSERT_TRUE(list);
    for (const auto& c : cases) {
        QQuickItem* focused = nullptr;
        // The limit of 40 presses ends the search if Tab never reaches the button; the assertion
        // after the loop then reports it. The second search goes on from where the first one
        // stopped.
        for (int guard = 0; guard < 40 && (!focused || focused->objectName() != u(c.button)); ++guard) {
            s.kit.press(Qt::Key_Tab);
            focused = s.kit.focusedItem();
        }
        ASSERT_TRUE(focused && focused->objectName() == u(c.button)) << c.button;
        s.kit.settle();
        // The button's rectangle in the list's own coordinates: it is fully in view when its top
        // is not above 0 and its bottom not below the list's height.
        const QRectF shown = focused->mapRectToItem(list, QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_GE(shown.top(), 0) << c.button;
        EXPECT_LE(shown.bottom(), list->height()) << c.button << " is scrolled into view";
    }

    testing::spokenNamed(testing::spokenObjects(page), u("esimLive.topup.0.buy"))->press();
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup.buy") != nullptr; }));
    EXPECT_EQ(s.kit.find("esimTopup.price")->property("text").toString(), u("$4.50"));
    s.kit.press(Qt::Key_Escape);
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup") == nullptr; }));
}

// What Top up shows comes next by Tab, though drawn above the button, and the keys then go on to
// what followed the button; Shift+Tab retraces the way, and once hidden the order is as before.
TEST_F(EsimLiveDetailPageTest, WhatTopUpShowsFollowsItByTab)
{
    s.app.signIn();
    answer(kActive);
    ASSERT_TRUE(showLoaded());
    QQuickItem* action = s.kit.find("esimLive.action");
    // Each call puts the focus back on the button first, so the result does not depend on where an
    // earlier step left it.
    const auto from = [&](Qt::KeyboardModifiers modifiers) {
        action->forceActiveFocus(Qt::TabFocusReason);
        s.kit.press(Qt::Key_Tab, modifiers);
        return s.kit.focusedItem();
    };
    // The neighbours while the top-ups are closed. They are what the order is measured against, so
    // take them before the button is pressed.
    QQuickItem* after = from(Qt::NoModifier);
    QQuickItem* before = from(Qt::ShiftModifier);
    ASSERT_TRUE(after && before);

    action->forceActiveFocus(Qt::TabFocusReason);
    // Opened by key instead of a click, so that the focus starts from the button for the presses
    // that follow.
    s.kit.press(Qt::Key_Space);
    ASSERT_TRUE(viewModel()->showTopups());
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimLive.topup.1.buy") != nullptr; }));
    QList<QQuickItem*> forward;
    for (int i = 0; i < 3; ++i) {
        s.kit.press(Qt::Key_Tab);
        forward.append(s.kit.focusedItem());
    }
    // Two offers and then the old next stop: what opened is slotted in between the button and its
    // former neighbour.
    EXPECT_EQ(forward,
              (QList<QQuickItem*>{s.kit.find("esimLive.topup.0.buy"), s.kit.find("esimLive.topup.1.buy"), after}));
    QList<QQuickItem*> backward;
    // One press more than on the way forward: starting from the stop after the offers, it passes
    // both offers and the button and ends on the stop before it.
    for (int i = 0; i < 4; ++i) {
        s.kit.press(Qt::Key_Tab, Qt::ShiftModifier);
        backward.append(s.kit.focusedItem());
    }
    EXPECT_EQ(
        backward,
        (QList<QQuickItem*>{s.kit.find("esimLive.topup.1.buy"), s.kit.find("esimLive.topup.0.buy"), action, before}));
    s.kit.press(Qt::Key_Tab);
    EXPECT_EQ(s.kit.focusedItem(), action) << "the stops before the button lead to it, past what it shows";

    // The focus is on the button thanks to the Tab just above, so Space closes the top-ups. Moving
    // this step would press something else.
    s.kit.press(Qt::Key_Space);
    ASSERT_FALSE(viewModel()->showTopups());
    EXPECT_EQ(from(Qt::NoModifier), after);
    EXPECT_EQ(from(Qt::ShiftModifier), before);
}

// Leaves the fixture's payment sheet as it is; the test that does reach a payment first sets its
// presentable flag.
TEST_F(EsimLiveDetailPageTest, ATopupPurchaseEndsInTheLaunchFailure)
{
    s.app.signIn();
    answer(kActive);
    // The order is scripted to succeed, so the failure seen below cannot come from the server, and
    // the count of 0 shows that the sheet stopped before ordering.
    s.app.backend.server.on(
        "POST", kLiveEsimPath + "/topups",
        testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"));
    ASSERT_TRUE(showLoaded());
    s.kit.click(s.kit.find("esimLive.action"));
    // The offers sit below the usage history.
    s.kit.click(s.kit.scrolledTo(s.kit.find("esimLive.topup.0.buy")));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup.buy") != nullptr; }));
    EXPECT_EQ(s.kit.find("esimTopup.price")->property("text").toString(), u("$4.50"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("CONFIRM TOP-UP")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList()) << "the sheet's title, price and terms";
    s.kit.gallery("esim", "topup", "idle");
    s.kit.click(s.kit.find("esimTopup.buy"));
    // The failure text exists before it is visible, so it is looked up once and awaited by
    // visibility. The same pointer serves the second attempt, as the sheet stays open through the
    // retry.
    auto* failure = s.kit.find("esimTopup.failure");
    ASSERT_TRUE(s.kit.waitFor([&] { return failure->isVisible(); }));
    EXPECT_EQ(failure->property("text").toString(), u("Couldn't open the payment page. Please try again."));
    EXPECT_EQ(s.app.requests("POST", kLiveEsimPath + "/topups"), 0) << "no top-up that could never be paid";
    EXPECT_TRUE(s.kit.find("esimTopup.retry")->isVisible());
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList()) << "the failure's text";
    // The filled button's caption is in the background colour, the outlined one's in the
    // secondary ink.
    for (const auto& [name, colour] : {std::pair{"esimTopup.retry", &ui::KorvelTokens::background},
                                       {"esimTopup.close", &ui::KorvelTokens::inkSecondary}}) {
        QQuickItem* button = s.kit.find(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        // Takes the first text item found under the button as its caption. The expected colour is
        // read from the theme in force at that button, through the token named in the pair, and so
        // follows the theme rather than a fixed value.
        QQuickItem* caption = nullptr;
        for (auto* item : button->findChildren<QQuickItem*>())
            if (!caption && item->inherits("QQuickText"))
                caption = item;
        ASSERT_TRUE(caption) << name;
        EXPECT_EQ(caption->property("color").value<QColor>(), (ui::KorvelTheme::of(button).*colour)()) << name;
    }
    s.kit.gallery("esim", "topup", "launch-failed");
    s.kit.click(s.kit.find("esimTopup.retry"));
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup.buy")->isVisible(); }));
    s.kit.click(s.kit.find("esimTopup.buy"));
    ASSERT_TRUE(s.kit.waitFor([&] { return failure->isVisible(); }));
    EXPECT_EQ(s.app.requests("POST", kLiveEsimPath + "/topups"), 0) << "a retry creates nothing either";
    s.kit.press(Qt::Key_Escape);
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup") == nullptr; }));

    // Index 1 is the offer with amount_cents but no price_display. Its row may still read "4.50
    // EUR", but the sheet gives "Price pending" instead of a sum to confirm.
    EsimTopupSheetModel* pending = viewModel()->buyTopup(1);
    ASSERT_TRUE(pending);
    EXPECT_TRUE(pending->pricePending()) << "cents alone are no charge to confirm";
    EXPECT_EQ(pending->price(), u("Price pending"));
    EXPECT_EQ(pending->title(), u("Top-up"));
    // The test asked for this model directly and no sheet was opened for it, so it hands the model
    // back itself.
    viewModel()->releaseTopup(pending);
}

// A section of the open top-ups that fails to load again shows its card, which a screen reader
// is told once, not again on the changes that leave it up.
TEST_F(EsimLiveDetailPageTest, AFailedSectionIsSaidOnceAsItsCardComesUp)
{
    s.app.signIn();
    answer(kActive);
    ASSERT_TRUE(showLoaded());
    s.kit.click(s.kit.find("esimLive.action"));
    // The expected texts are taken from the translations in use, so a change of wording does not
    // break the test.
    const auto& live = l10n::tr().esimLive;
    const struct {
        const char* section;
        std::string path;
        // A pointer to the phase getter lets one loop body check either section.
        int (KorvelEsimLiveDetailViewModel::*phase)() const;
        QString title;
        QString message;
    } cases[] = {
        {"usage", kLiveEsimPath + "/usage", &KorvelEsimLiveDetailViewModel::usagePhase, live.usage.unavailableTitle(),
         live.usage.unavailableMessage()},
        {"top-ups", kLiveEsimPath + "/topups", &KorvelEsimLiveDetailViewModel::topupsPhase,
         live.topups.unavailableTitle(), live.topups.unavailableMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Taken while the section is still shown well, so the single announcement counted below
        // belongs to this failure.
        const int before = testing::timesSaid(s.kit.page());
        // Just this path fails. The refresh also loads the other two, which still answer well, so
        // one card comes up and one announcement is due.
        s.app.backend.server.on("GET", c.path, testing::ScriptedReply::json(500, "{}"));
        viewModel()->refresh();
        ASSERT_TRUE(
            s.kit.waitFor([&] { return (viewModel()->*c.phase)() == KorvelEsimLiveDetailViewModel::SectionFailed; }));
        EXPECT_TRUE(s.kit.visibleTexts().contains(c.title));
        EXPECT_EQ(testing::lastSaid(s.kit.page()), ui::Spoken::phrase({c.title, c.message}));
        // The refresh's spinner ends: a change that leaves the card as it was.
        s.clock->advance(std::chrono::milliseconds(200));
        s.kit.settle();
        EXPECT_EQ(testing::timesSaid(s.kit.page()), before + 1) << "said once";

        // Restores all three answers and waits for the section to recover, so the next row starts
        // from a page without a failure card.
        answer(kActive);
        viewModel()->refresh();
        ASSERT_TRUE(
            s.kit.waitFor([&] { return (viewModel()->*c.phase)() == KorvelEsimLiveDetailViewModel::SectionShown; }));
        s.clock->advance(std::chrono::milliseconds(200));
    }
}

// Each step of a top-up is said as its sheet shows it, once: "creating" while the order is made,
// then the failure's text or the success.
TEST_F(EsimLiveDetailPageTest, AScreenReaderHearsEachStepOfATopup)
{
    s.app.signIn();
    answer(kActive);
    // Lets the payment sheet open; without it the top-up ends in the launch failure and no order
    // is sent.
    s.paymentSheet->presentable = true;
    const auto& checkout = l10n::tr().checkout;
    const std::string purchase = kLiveEsimPath + "/topups";
    // The payment last: it reloads the owned eSIMs.
    const struct {
        const char* name;
        testing::ScriptedReply order;
        QString end;
    } cases[] = {
        {"not for this eSIM", testing::ScriptedReply::json(404, R"({"status":404})"),
         checkout.topup.failure.notPurchasable()},
        {"card payments down", testing::ScriptedReply::json(503, R"({"status":503})"),
         checkout.failure.cardPaymentsUnavailable()},
        {"paid",
         testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"),
         checkout.esim.openedInBrowser()},
    };
    ASSERT_TRUE(showLoaded());
    s.kit.click(s.kit.find("esimLive.action"));
    // Orders add up over the rows, as the server counts every POST since the test began.
    int orders = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedReply held = c.order;
        held.holdHead = true;
        s.app.backend.server.on("POST", purchase, held);
        // Held before the button is clicked, so that the "creating" step lasts long enough to be
        // seen and heard.
        s.app.backend.server.hold();
        s.kit.click(s.kit.scrolledTo(s.kit.find("esimLive.topup.0.buy")));
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup.buy") != nullptr; }));
        // Taken once the sheet is up, to keep what its opening may announce out of the count.
        const int before = testing::timesSaid(s.kit.page());
        s.kit.click(s.kit.find("esimTopup.buy"));
        ++orders;
        ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("POST", purchase) == orders; }));
        EXPECT_TRUE(s.kit.visibleTexts().contains(checkout.topup.creatingOrder()));
        EXPECT_EQ(testing::lastSaid(s.kit.page()), checkout.topup.creatingOrder());
        s.app.backend.server.release();
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(c.end); }));
        EXPECT_EQ(testing::lastSaid(s.kit.page()), c.end);
        // Two announcements for each row: the order being made, then its end. For instance, the
        // 404 row says "creating" and then that the top-up cannot be bought.
        EXPECT_EQ(testing::timesSaid(s.kit.page()), before + 2) << "each step once";
        s.kit.press(Qt::Key_Escape);
        // The sheet must be gone before the next row looks for its buy button, or that row would
        // find the old one.
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimTopup") == nullptr; }));
    }
    EXPECT_EQ(s.paymentSheet->presented, 1) << "only the top-up ordered is paid";
}

TEST_F(EsimLiveDetailPageTest, APendingIdentityCheckOpensOnlyAnHttpsLink)
{
    const struct {
        const char* kycUrl;
        bool linked;
    } cases[] = {
        {"https://kyc.example/verify", true},
        {"http://kyc.example/verify", false},
        {"javascript:alert(1)", false},
        {"https:///nohost", false},
        {"", false},
    };
    s.app.signIn();
    int asked = 0;
    for (const auto& c : cases) {
        // The data label tells the answers apart, so the page is known to show this one.
        const QString data = QString::number(asked + 1) + u(" GB");
        // The address is pasted into the JSON unescaped, so the rows must not contain quotes or
        // backslashes.
        const std::string detail = std::string(R"({"data":{"iccid":"8988247000001234567","state":"kyc_pending",)")
            + R"("countries":["FR","DE","ES"],"regionName":"Europe","dataLabel":")" + data.toStdString()
            + R"(","kycUrl":")" + c.kycUrl + R"("}})";
        answer(detail.c_str(), R"({"data":{}})", R"({"data":[]})");
        if (asked == 0)
            s.kit.show(QStringLiteral("/esim/owned/") + kLiveIccid);
        else
            viewModel()->refresh();
        ++asked;
        // With no usage reported, the status is the data label alone: "1 GB" for the first row, "2
        // GB" for the second, and so on.
        ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->statusDetail() == data; })) << c.kycUrl;
        s.kit.settle();
        EXPECT_EQ(viewModel()->kycLinked(), c.linked) << c.kycUrl;
        EXPECT_EQ(s.kit.find("esimLive.openKyc")->isVisible(), c.linked) << c.kycUrl;
        // Called for the refused rows as well: hiding the button is not enough, the call itself
        // must open nothing. The list of opened links after the loop checks this.
        viewModel()->openKyc();
        EXPECT_EQ(s.kit.find("esimLive.kycText")->property("text").toString(),
                  c.linked ? u("Verify your identity to activate this eSIM.")
                           : u("KYC required — finalize via support to activate this eSIM."))
            << c.kycUrl;
    }
    s.clock->advance(std::chrono::milliseconds(200));
    s.kit.settle();
    EXPECT_EQ(s.launcher->opened, (std::vector<QUrl>{QUrl(u("https://kyc.example/verify"))})) << "only the https link";
    // From here on the page shows the last row, with no link. A pending identity check leaves the
    // eSIM inactive but still installable, so the main button leads to the install page instead of
    // opening top-ups.
    EXPECT_FALSE(viewModel()->active());
    EXPECT_TRUE(viewModel()->installable());
    EXPECT_EQ(viewModel()->title(), u("Europe"));
    EXPECT_EQ(viewModel()->countryChips(), (QStringList{u("🇫🇷 FR"), u("🇩🇪 DE"), u("🇪🇸 ES")}));
    EXPECT_EQ(viewModel()->activationLabel(), u("Not activated yet"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("REGIONAL")));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("COVERED · 3")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "live-detail", "kyc");
    s.kit.click(s.kit.find("esimLive.action"));
    EXPECT_EQ(s.kit.router().location(), QStringLiteral("/esim/owned/") + kLiveIccid + QStringLiteral("/install"));
}

// Without a plan name or a country, the title falls back to the eSIM's id, here "korvel-42".
TEST_F(EsimLiveDetailPageTest, AFailedEsimCannotBeInstalledAndARefreshLoadsItsThreeAgain)
{
    s.app.signIn();
    answer(R"({"data":{"iccid":"8988247000001234567","state":"failed","id":42}})", R"({"data":{}})", R"({"data":[]})");
    ASSERT_TRUE(showLoaded());
    EXPECT_EQ(viewModel()->title(), u("korvel-42"));
    EXPECT_TRUE(s.kit.find("esimLive.action")->property("disabled").toBool());
    EXPECT_EQ(viewModel()->activationLabel(), u("Activation failed"));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "live-detail", "failed", false);

    viewModel()->refresh();
    // Checked straight after the call, before any answer is awaited: a refresh marks itself as
    // running but must not blank what is on the page.
    EXPECT_TRUE(viewModel()->refreshing());
    EXPECT_EQ(viewModel()->phase(), KorvelEsimLiveDetailViewModel::Shown) << "the previous content stays";
    s.clock->advance(std::chrono::milliseconds(200));
    EXPECT_FALSE(viewModel()->refreshing());
    // The three loads run side by side, so each may arrive in any order.
    EXPECT_TRUE(s.kit.waitFor([&] {
        // Two of each: one from the first load and one from the refresh.
        return s.app.requests("GET", kLiveEsimPath) == 2 && s.app.requests("GET", kLiveEsimPath + "/usage") == 2
            && s.app.requests("GET", kLiveEsimPath + "/topups") == 2;
    }));
}

TEST_F(EsimLiveDetailPageTest, NothingOfTheFirstAccountShowsAfterSignOutAnotherSignInOrAFailedRefresh)
{
    // A sign-out leaves the screen: nothing of the account is left to show.
    s.app.signIn();
    answer(kActive);
    ASSERT_TRUE(showLoaded());
    // The sign-out is waited for, since the screen is expected to go as a result of it.
    testing::wait(s.app.session->signOut());
    EXPECT_TRUE(s.kit.waitFor([&] { return viewModel() == nullptr; })) << "the screen went with the sign-out";
    EXPECT_FALSE(s.kit.visibleTexts().contains(u("Japan")));
    s.clock->advance(std::chrono::milliseconds(200));

    const struct {
        const char* change;
        std::function<void()> apply;
        const char* title;
    } cases[] = {
        {"another account",
         [&] {
             s.app.backend.server.on("GET", kLiveEsimPath, testing::ScriptedReply::json(404, R"({"status":404})"));
             s.app.signIn(QStringLiteral("u2"), QStringLiteral("a2"));
         },
         "eSIM not found"},
        {"refresh after removal",
         [&] {
             s.app.backend.server.on("GET", kLiveEsimPath, testing::ScriptedReply::json(404, R"({"status":404})"));
             viewModel()->refresh();
         },
         "eSIM not found"},
    };
    for (const auto& c : cases) {
        // Each row starts as the first account with good answers again, because the row before
        // left a 404 scripted and may have left another account signed in.
        s.app.signIn();
        answer(kActive);
        ASSERT_TRUE(showLoaded()) << c.change;
        ASSERT_EQ(viewModel()->name(), u("Japan")) << c.change;
        c.apply();
        // Another account must clear the name at once, before its own load answers. A refresh
        // keeps the old content until the 404 arrives, so there the name is checked after the wait
        // below.
        if (std::string_view(c.change) != "refresh after removal") {
            EXPECT_TRUE(viewModel()->name().isEmpty()) << c.change << ": the next account's load starts from nothing";
        }
        ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->noticeTitle() == u(c.title); })) << c.change;
        EXPECT_EQ(viewModel()->phase(), KorvelEsimLiveDetailViewModel::Failed) << c.change;
        EXPECT_TRUE(viewModel()->name().isEmpty()) << c.change;
        // The view model being empty is not enough: the page itself must no longer draw the
        // country or the state of the eSIM shown before.
        const QStringList shown = s.kit.visibleTexts();
        EXPECT_FALSE(shown.contains(u("Japan"))) << c.change;
        EXPECT_FALSE(shown.contains(u("ACTIVE"))) << c.change;
        EXPECT_TRUE(shown.contains(u(c.title))) << c.change;
        s.clock->advance(std::chrono::milliseconds(200));
    }
}

}  // namespace
}  // namespace korvel
