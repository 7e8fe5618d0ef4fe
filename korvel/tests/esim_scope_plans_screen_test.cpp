/*
 * Checks the plans of one country or region, first as plain data and then as a shown page. The
 * data tests pass a vector of plans to esimScopeView, which selects, groups and sorts them;
 * esimScopeLines flattens the result into captions and rows, and esimScopeRowContent turns a row
 * into card text. The page tests script the catalogue reply before showing a route, because the
 * page loads from it: a 503 leaves the built-in plans, and a 200 brings live ones that the test
 * waits for. They then work the page by click, key and accessibility interface.
 */
#include "features/esim/application/esim_browse.h"
#include "features/esim/presentation/esim_scope_row.h"
#include "features/esim/presentation/korvel_esim_scope_plans_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"

#include "esim_screens.h"
#include "utf8_text.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace korvel {
namespace {

using testing::u;

// Builds a plan from JSON through the two conversion steps, so the tests state fields as the
// service names them. Malformed text makes parse() throw, which fails the test.
EsimMarketPlan livePlan(const char* json)
{
    return EsimMarketPlan::fromBff(KorvelEsimPlan::fromJson(nlohmann::ordered_json::parse(json)));
}

// Turns a view into one string per line so that a whole page can be compared at once. A caption
// becomes its label in capitals and its count, as in "THAILAND PLANS 4"; a row becomes its plan id
// and price, then the optional parts, as in "b | $40 | A · B +5".
QStringList describe(const EsimScopeView& view)
{
    QStringList lines;
    for (const EsimScopeLine& line : esimScopeLines(view)) {
        // A line without a row is a caption and has no plan to make a card from, so it is finished
        // here.
        if (!line.row) {
            lines.append(line.label.toUpper() + QLatin1Char(' ') + QString::number(line.count));
            continue;
        }
        const EsimScopeRowContent card = esimScopeRowContent(line, QUrl(QStringLiteral("https://flags.example")));
        QStringList parts{card.planId, card.price};
        if (card.bestValue)
            parts.append(QStringLiteral("best"));
        if (!card.carriers.isEmpty())
            parts.append(card.carriers + (card.carriersChoose.isEmpty() ? QString() : u(" ") + card.carriersChoose));
        // Missing validity is written out, while a present one is left out, so the expected
        // strings show which rows give no number of days.
        if (card.validity.isEmpty())
            parts.append(QStringLiteral("no validity"));
        // Gives the number of chips drawn and then the text for the rest: "6 chips +6 more" stands
        // for twelve places.
        if (!card.chips.isEmpty())
            parts.append(QString::number(card.chips.size()) + QStringLiteral(" chips ") + card.moreChips);
        lines.append(parts.join(QStringLiteral(" | ")));
    }
    return lines;
}

TEST(EsimScopePlansTest, TheBuiltInCatalogueByCountryAndRegion)
{
    // With no live catalogue to read, the null argument yields the built-in plans.
    const std::vector<EsimMarketPlan> plans = esimMarketPlans(nullptr);
    const EsimScopeView japan = esimScopeView(plans, EsimScopeKind::country, u("jp"), EsimPlanSort::priceAsc, false);
    EXPECT_EQ(japan.title, u("Japan"));
    ASSERT_EQ(japan.sections.size(), 2u);
    const QStringList japanLines = describe(japan);
    EXPECT_EQ(japanLines.front(), u("JAPAN PLANS 1"));
    // The lines run caption, Japan's one plan, second caption, regional plan, so the regional
    // caption is at index 2 and its card at 3.
    EXPECT_EQ(japanLines.at(2), u("REGIONAL · COVERS JAPAN 1"));
    EXPECT_TRUE(japanLines.at(3).endsWith(u("6 chips +6 more"))) << japanLines.at(3).toStdString();

    const EsimScopeView europe =
        esimScopeView(plans, EsimScopeKind::region, u("europe"), EsimPlanSort::priceAsc, false);
    EXPECT_EQ(europe.countLine, u("2 plans"));
    EXPECT_TRUE(europe.voiceAvailable);
    const QStringList europeLines = describe(europe);
    // A region's plans come without captions, so two plans make two lines. The assertion also
    // guards the indexing below.
    ASSERT_EQ(europeLines.size(), 2);
    EXPECT_TRUE(europeLines[0].contains(u("| $6 |"))) << europeLines[0].toStdString();
    EXPECT_TRUE(europeLines[0].endsWith(u("6 chips +33 more"))) << europeLines[0].toStdString();
    EXPECT_TRUE(europeLines[1].contains(u("| $11 |"))) << europeLines[1].toStdString();
    EXPECT_FALSE(europeLines.join(u("\n")).contains(u("best")));
    // The last argument keeps just the plans with voice, which takes Europe from two plans to one.
    EXPECT_EQ(esimScopeView(plans, EsimScopeKind::region, u("europe"), EsimPlanSort::priceAsc, true).countLine,
              u("1 plan"));
    EXPECT_FALSE(esimScopeView(plans, EsimScopeKind::region, u("asia"), EsimPlanSort::priceAsc, false).voiceAvailable);

    // An unknown region gives a general title and an empty-list text instead of failing.
    const EsimScopeView unknown =
        esimScopeView(plans, EsimScopeKind::region, u("atlantis"), EsimPlanSort::priceAsc, false);
    EXPECT_EQ(unknown.title, u("Region"));
    EXPECT_EQ(unknown.emptyText, u("No plans available."));
}

TEST(EsimScopePlansTest, VariantsShareARowAndTheCheapestPerGigabyteIsMarked)
{
    // a1 and a2 have the same size and country, so they share a row led by the cheaper a2. Per
    // gigabyte a2 costs $10 / 5 = $2, while b ($40 / 10) and c ($80 / 20) cost $4, so a2's row is
    // marked.
    const std::vector<EsimMarketPlan> plans{
        livePlan(R"({"id":"a1","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":7,
                     "amount_cents":1200,"carriers":["AIS"]})"),
        livePlan(R"({"id":"a2","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":30,
                     "amount_cents":1000,"carriers":["DTAC"]})"),
        livePlan(R"({"id":"b","countries":["TH"],"data_label":"10 GB","data_mb":10240,"validity_days":30,
                     "amount_cents":4000,"carriers":["A","B","C","D","E","F","G"]})"),
        livePlan(R"({"id":"c","countries":["TH"],"data_label":"20 GB","data_mb":20480,"validity_days":30,
                     "amount_cents":8000})"),
    };
    const QStringList lines =
        describe(esimScopeView(plans, EsimScopeKind::country, u("TH"), EsimPlanSort::priceAsc, false));
    // The caption counts four plans though three rows follow, since variants count separately. The
    // shared row shows no validity because its variants last 7 and 30 days, and it names the
    // leading plan's carrier first. Of b's seven carriers two are named and five counted.
    EXPECT_EQ(lines,
              (QStringList{
                  u("THAILAND PLANS 4"),
                  u("a2 | from $10 | best | DTAC · AIS 2 options | no validity"),
                  u("b | $40 | A · B +5"),
                  u("c | $80"),
              }));
    EXPECT_EQ(esimBestValuePlanId({plans[2]}), std::nullopt) << "one priced plan marks nothing";
}

// A row's badges, in their order: the best-value mark, 5G, hotspot, then voice or data-only.
TEST(EsimScopePlansTest, BadgesFollowThePlansFeatures)
{
    const struct {
        const char* name;
        const char* features;
        // At 2000 cents for 5 GB the plan costs $4 per gigabyte and loses to its neighbour; at 500
        // it costs $1 and takes the mark.
        int amountCents;
        QStringList badges;
    } cases[] = {
        {"data only", "{}", 2000, {"Data-only"}},
        {"5G and hotspot", R"({"fiveG":true,"hotspot":true})", 2000, {"5G", "Hotspot", "Data-only"}},
        {"a calls text", R"({"calls":"100 min"})", 2000, {"Voice"}},
        {"a voice feature", R"({"voice":true})", 2000, {"Voice"}},
        {"cheapest per gigabyte", R"({"fiveG":true})", 500, {"Best value", "5G", "Data-only"}},
    };
    for (const auto& c : cases) {
        // Beside it a plan of another size at $3 per gigabyte, cheaper per gigabyte unless the first
        // costs $5.
        const std::vector<EsimMarketPlan> plans{
            livePlan((R"({"id":"p","countries":["TH"],"data_label":"5 GB","data_mb":5120,"amount_cents":)"
                      + std::to_string(c.amountCents) + R"(,"features":)" + c.features + "}")
                         .c_str()),
            livePlan(R"({"id":"q","countries":["TH"],"data_label":"1 GB","data_mb":1024,"amount_cents":300})"),
        };
        const EsimScopeView view =
            esimScopeView(plans, EsimScopeKind::country, u("TH"), EsimPlanSort::priceDesc, false);
        const QList<EsimScopeLine> lines = esimScopeLines(view);
        // Found by id, because the list also holds a caption and the other plan. The row is tested
        // first in the lambda, since a caption has none to read.
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [](const EsimScopeLine& l) { return l.row && l.row->plan.id == u("p"); });
        ASSERT_NE(line, lines.cend()) << c.name;
        EXPECT_EQ(esimScopeRowContent(*line, QUrl()).badges, c.badges) << c.name;
    }
}

TEST(EsimScopePlansTest, DataSortPutsUnlimitedLast)
{
    EsimMarketPlan small = livePlan(R"({"id":"s","countries":["US"],"data_mb":1024,"amount_cents":500})");
    // Has no data_mb; the "∞" label is what sets it apart as unlimited.
    EsimMarketPlan unlimited = livePlan(R"({"id":"u","countries":["US"],"data_label":"∞","amount_cents":900})");
    EsimMarketPlan big = livePlan(R"({"id":"b","countries":["US"],"data_mb":8192,"amount_cents":700})");
    // Given in descending order of both size and price, so the ascending case cannot pass unless
    // something is really sorted.
    const std::vector<EsimMarketPlan> plans{unlimited, big, small};
    // Collects the plan ids section by section, which leaves captions out of the comparison. The
    // lower-case "us" must match the plans' "US".
    const auto order = [&plans](EsimPlanSort sort) {
        QStringList ids;
        for (const auto& section : esimScopeView(plans, EsimScopeKind::country, u("us"), sort, false).sections)
            for (const EsimPlanRow& row : section.rows)
                ids.append(row.plan.id);
        return ids;
    };
    // Unlimited ranks as the largest size, so it comes last going up and first going down.
    EXPECT_EQ(order(EsimPlanSort::dataAsc), (QStringList{"s", "b", "u"}));
    EXPECT_EQ(order(EsimPlanSort::dataDesc), (QStringList{"u", "b", "s"}));
    EXPECT_EQ(order(EsimPlanSort::priceDesc), (QStringList{"u", "b", "s"}));
}

TEST(EsimScopePlansTest, ChipsShowFlagsAndNames)
{
    // A flag is made from a two-letter country code. "ww" has two letters but gets its name alone,
    // a three-letter code gets no flag, and "1A" gives an empty string because a digit has no flag
    // symbol.
    EXPECT_EQ(esimChipLabel({u("de"), u("DE")}), u("🇩🇪 DE"));
    EXPECT_EQ(esimChipLabel({u("ww"), u("132 countries")}), u("132 countries"));
    EXPECT_EQ(esimChipLabel({u("XKX"), u("XKX")}), u("XKX"));
    EXPECT_EQ(esimFlagEmoji(u("1A")), QString());
}

// Two offers in Thailand: one of two carrier variants, the best value, and one for many carriers.
constexpr char kThaiPlans[] = R"({"plans":[
      {"id":"a1","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":7,"amount_cents":1200,
       "carriers":["AIS"],"features":{"fiveG":true}},
      {"id":"a2","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":30,"amount_cents":1000,
       "carriers":["DTAC"],"features":{"fiveG":true}},
      {"id":"b","countries":["TH"],"data_label":"10 GB","data_mb":10240,"validity_days":30,"amount_cents":4000,
       "carriers":["A","B","C","D","E","F","G"],"features":{"hotspot":true,"calls":"100 min"}}]})";

class EsimScopePlansPageTest : public ::testing::Test {
protected:
    // Asks the kit each time instead of keeping a pointer, and gives null if the page shown has
    // another kind of view model, so a test should assert it or wait before relying on it.
    KorvelEsimScopePlansViewModel* viewModel()
    {
        return qobject_cast<KorvelEsimScopePlansViewModel*>(s.kit.viewModel());
    }

    testing::EsimScreens s;
};

TEST_F(EsimScopePlansPageTest, ARegionSortsFiltersAndOpensAPlan)
{
    // The failed catalogue leaves the built-in plans in place, which is why the counts below match
    // those of the data test for Europe.
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/region/europe");
    ASSERT_TRUE(viewModel());
    EXPECT_EQ(viewModel()->title(), u("Europe"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("2 plans")));
    // Drawn before the Tab walk, which leaves a focus ring on the control it stops at.
    s.kit.gallery("esim", "scope-plans", "region");
    // Checks that the controls can be reached within six stops, not the order in which they come.
    const QStringList order = s.kit.keyboardReach(6);
    for (const char* name : {"esimScope.back", "esimScope.sort.price", "esimScope.sort.data", "esimScope.voice"})
        EXPECT_TRUE(order.contains(QLatin1String(name))) << name << " in " << order.join(", ").toStdString();
    s.kit.click(s.kit.find("esimScope.voice"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("1 plan")));
    s.kit.click(s.kit.find("esimScope.sort.price"));
    // The sort is exposed as a plain number, so this depends on how the sort choices are numbered.
    EXPECT_EQ(viewModel()->sort(), 1);
    s.kit.gallery("esim", "scope-plans", "region-voice", false);
    // Takes the id from the first item of the model, so the test does not depend on which built-in
    // plan has voice. Item 0 is a plan because a region has no caption; a caption there would give
    // an empty id.
    const QString planId = viewModel()
                               ->items()
                               ->data(viewModel()->items()->index(0), Qt::UserRole + 1)
                               .value<EsimScopeRowContent>()
                               .planId;
    s.kit.click(s.kit.find(u("esimScope.plan.") + planId));
    EXPECT_EQ(s.kit.router().location(), u("/esim/") + planId);
}

TEST_F(EsimScopePlansPageTest, ACountryShowsItsOwnAndItsRegionalPlans)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/country/jp");
    const QStringList shown = s.kit.visibleTexts();
    // A caption's count is a text of its own on the page, so the label is looked for without the
    // number.
    EXPECT_TRUE(shown.contains(u("JAPAN PLANS"))) << shown.join(u(" / ")).toStdString();
    EXPECT_TRUE(shown.contains(u("REGIONAL · COVERS JAPAN")));
    EXPECT_TRUE(shown.contains(u("+6 more")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "scope-plans", "country");
}

TEST_F(EsimScopePlansPageTest, LivePlansShowTheirVariantsCarriersAndTheBestValue)
{
    s.catalogue(testing::ScriptedReply::json(200, kThaiPlans));
    s.kit.show("/esim/country/th");
    // Three items are one caption and two rows, a1 and a2 being folded together. The reply arrives
    // after the page is shown, so the texts cannot be read until this holds.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->items()->count() == 3; }));
    const QStringList shown = s.kit.visibleTexts();
    // The unit prices are $10 / 5 GB = $2.00 and $40 / 10 GB = $4.00. "30 days" comes from plan b,
    // as the shared row gives no validity.
    for (const QString& text : {u("from $10"), u("$2.00/GB"), u("DTAC · AIS"), u("2 options"), u("$40"), u("$4.00/GB"),
                                u("30 days"), u("A · B +5")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    for (const auto& [row, badges] :
         {std::pair{"esimScope.plan.a2", "BEST VALUE, 5G, DATA-ONLY"}, {"esimScope.plan.b", "HOTSPOT, VOICE"}}) {
        const auto* card = qobject_cast<EsimScopeRow*>(s.kit.find(row));
        ASSERT_TRUE(card) << row;
        EXPECT_EQ(card->badgesText(), u(badges)) << row;
        // Here row is a C string, so one side is made a string_view to compare the characters and
        // not two addresses.
        EXPECT_EQ(card->content().bestValue, row == std::string_view("esimScope.plan.a2")) << row;
    }
    s.kit.gallery("esim", "scope-plans", "live");
}

// A plan row is one object that says the whole card and opens the plan when pressed; a section
// says its plan count; every text the page shows is said by some shown object.
TEST_F(EsimScopePlansPageTest, AScreenReaderReadsEachPlanWhole)
{
    s.catalogue(testing::ScriptedReply::json(200, kThaiPlans));
    s.kit.show("/esim/country/th");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->items()->count() == 3; }));
    QQuickItem* list = s.kit.find("esimScope.list");
    const auto spoken = testing::spokenObjects(list);
    // The spoken name follows the card: a2 gives its number of options and no days, b gives its
    // days. The caption says three plans over two rows, because the variants are counted
    // separately.
    testing::expectSpoken(spoken,
                          {
                              {"esimScope.plan.a2", QAccessible::Button,
                               "Thailand 5 GB, DTAC · AIS, 2 options, from $10, $2.00/GB, Best value, 5G, Data-only"},
                              {"esimScope.plan.b", QAccessible::Button,
                               "Thailand 10 GB, 30 days, A · B +5, $40, $4.00/GB, Hotspot, Voice"},
                              {"", QAccessible::StaticText, "Thailand plans, 3 plans"},
                              {"esimScope.sort.price", QAccessible::RadioButton, "Price"},
                          });
    EXPECT_TRUE(testing::spokenNamed(spoken, u("esimScope.sort.price"))->face->state().checked) << "the active sort";
    EXPECT_FALSE(testing::spokenNamed(spoken, u("esimScope.sort.data"))->face->state().checked);
    EXPECT_EQ(testing::unspokenTexts(s.kit, list), QStringList());
    EXPECT_EQ(testing::silentTabStops(s.kit, 10), QStringList());

    const auto row = testing::spokenNamed(spoken, u("esimScope.plan.b"));
    // Both the lookup and the press action are checked first, since the next line calls through
    // the result.
    ASSERT_TRUE(row && row->presses());
    row->press();
    EXPECT_EQ(s.kit.router().location(), u("/esim/b")) << "Press opens the plan as a click does";
}

// A long list builds only the rows near the view; Tab still walks every plan row in list order,
// scrolling each into view, Shift+Tab walks back, and past either end the focus leaves the list.
TEST_F(EsimScopePlansPageTest, TabWalksEveryRowOfALongListInOrder)
{
    // Large enough that the last row lies well outside the view, which the check for unbuilt rows
    // depends on.
    constexpr int kCount = 30;
    nlohmann::ordered_json plans = nlohmann::ordered_json::array();
    QStringList rows;
    // Sizes and prices both rise with i, from 1 GB at $5 to 30 GB at $34. Distinct sizes keep the
    // plans from folding into shared rows, and rising prices make the page's price order the same
    // as the order of rows.
    for (int i = 0; i < kCount; ++i) {
        plans.push_back({{"id", "th-" + std::to_string(i)},
                         {"countries", {"TH"}},
                         {"data_mb", (i + 1) * 1024},
                         {"validity_days", 30},
                         {"amount_cents", 500 + i * 100}});
        rows.append(u("esimScope.plan.th-") + QString::number(i));
    }
    s.catalogue(testing::ScriptedReply::json(200, nlohmann::ordered_json{{"plans", plans}}.dump()));
    s.kit.show("/esim/country/th");
    // The extra item is the section's caption.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->items()->count() == kCount + 1; }));
    EXPECT_EQ(s.kit.find(rows.back()), nullptr) << "rows far below the view are not built";

    // The six extra stops leave room for the controls ahead of the first row and for the one
    // reached after the last.
    const QStringList forward = s.kit.tabOrder(kCount + 6);
    // The first row's place is looked up, so adding a control before the list does not break the
    // comparison while the extra stops suffice.
    const qsizetype first = forward.indexOf(rows.front());
    ASSERT_GE(first, 0) << forward.join(u(", ")).toStdString();
    EXPECT_EQ(forward.mid(first, kCount), rows);
    // value() gives an empty string past the end, so a walk that is too short fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(forward.value(first + kCount), u("esimScope.back")) << "past the last row Tab leaves the list";

    QQuickItem* const list = s.kit.find("esimScope.list");
    ASSERT_TRUE(list);
    // Asks the window anew on each call, because the focus moves with every key. It can be null,
    // so its users test it first.
    const auto focused = [&] { return list->window()->activeFocusItem(); };
    // Walks on from wherever the focus was left. The limit of 90 presses turns a broken focus
    // chain into a failed assertion below instead of an endless loop.
    for (int guard = 0; guard < 3 * kCount && (!focused() || focused()->objectName() != rows.back()); ++guard)
        s.kit.press(Qt::Key_Tab);
    ASSERT_TRUE(focused());
    ASSERT_EQ(focused()->objectName(), rows.back());
    // The row's rectangle is put into the list's own coordinates, where lying between 0 and the
    // list's height means it is wholly in view.
    const QRectF shown = focused()->mapRectToItem(list, QRectF(0, 0, focused()->width(), focused()->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), list->height()) << "the focused row is scrolled into view";

    QStringList backward;
    // Focus starts on the last row, so thirty steps back cover the 29 rows above it and one stop
    // beyond the list.
    for (int i = 0; i < kCount; ++i) {
        s.kit.press(Qt::Key_Tab, Qt::ShiftModifier);
        backward.append(focused() ? focused()->objectName() : QString());
    }
    // Starts one past crbegin() because th-29 already has the focus: the walk reads th-28 down to
    // th-0, and the sort control makes the thirtieth entry.
    QStringList expected(rows.crbegin() + 1, rows.crend());
    expected.append(u("esimScope.sort.price"));
    EXPECT_EQ(backward, expected) << "Shift+Tab past the first row reaches the sorts, at the one in use";

    // One Tab from the sort control re-enters the list at its first row, so Return must open th-0.
    s.kit.press(Qt::Key_Tab);
    s.kit.press(Qt::Key_Return);
    EXPECT_EQ(s.kit.router().location(), u("/esim/th-0"));
}

}  // namespace
}  // namespace korvel
