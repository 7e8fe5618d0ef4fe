/*
 * Checks the eSIM detail page at two levels: the functions that look up plans, gather their
 * variants and word their coverage, and the whole page run against a scripted back end. A page
 * test sets the catalogue's reply first, opens a route with show(), and waits on the view model's
 * phase where the plan has to come from the server. The buy button then opens the checkout sheet,
 * whose visible texts, spoken names and order requests are compared with the steps of the
 * purchase.
 */
#include "features/esim/application/esim_providers.h"
#include "features/esim/presentation/esim_checkout_sheet_model.h"
#include "features/esim/presentation/korvel_esim_detail_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "ui/korvel/korvel_tokens.h"

#include "esim_screens.h"
#include "utf8_text.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::u;

// Takes the same JSON shape the page tests serve as a reply, so one constant can feed both;
// malformed text throws and fails the test.
KorvelEsimCatalog catalogOf(const char* json)
{
    return KorvelEsimCatalog::fromJson(nlohmann::ordered_json::parse(json));
}

// The dearer th-b comes first so that sorting by price shows. th-x is for the same country but has
// other data, no plan code and no amount, and must stay out of the variants. The two spellings of
// Vodafone test that carriers are trimmed and merged without regard to case.
constexpr char kVariants[] = R"({"plans":[
  {"id":"th-b","plan_code":"THB","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":30,
   "amount_cents":1400,"carriers":["DTAC"]},
  {"id":"th-a","plan_code":"THA","countries":["TH"],"data_label":"5 GB","data_mb":5120,"validity_days":7,
   "amount_cents":900,"carriers":[" Vodafone ","vodafone","Orange","AIS","True"]},
  {"id":"th-x","plan_code":"","countries":["TH"],"data_label":"1 GB","data_mb":1024,"validity_days":7}]})";

TEST(EsimDetailTest, CarrierVariantsShareTheOfferCheapestFirst)
{
    const KorvelEsimCatalog catalog = catalogOf(kVariants);
    const auto plan = esimResolveLivePlan(&catalog, u("th-b"));
    // The plan is dereferenced below, so a failed lookup has to stop the test here.
    ASSERT_TRUE(plan);
    QStringList ids;
    for (const EsimMarketPlan& variant : esimPlanVariants(&catalog, *plan))
        ids.append(variant.id);
    EXPECT_EQ(ids, (QStringList{"th-a", "th-b"}));
    // Without a catalogue the plan is its own single variant, so a caller gets a list with
    // something in it even before the catalogue has loaded.
    EXPECT_EQ(esimPlanVariants(nullptr, *plan).size(), 1u);
    EXPECT_EQ(esimResolveLivePlan(&catalog, u("nope")), std::nullopt);
    // The first spelling wins, trimmed, and a name of blanks alone is dropped: four entries leave
    // two.
    EXPECT_EQ(esimUniqueCarriers({u(" Vodafone "), u("vodafone"), u("Orange"), u(" ")}),
              (QStringList{"Vodafone", "Orange"}));
}

TEST(EsimDetailTest, TheCoverageLineNamesTheKindOfPlan)
{
    const auto global = lookupStaticEsimPlan(u("global-data"));
    const auto japan = lookupStaticEsimPlan(u("jp-data"));
    ASSERT_TRUE(japan && global);
    EXPECT_EQ(esimCoverageLine(*japan), u("PER-COUNTRY · JP"));
    EXPECT_EQ(esimCoverageLine(*global), u("REGIONAL · 132 COUNTRIES"));

    // Plan "one" covers a single country yet is regional, as it comes with a group name and a
    // region, so the line can't be chosen by the number of countries. The number only decides
    // between COUNTRY and COUNTRIES.
    const KorvelEsimCatalog catalog = catalogOf(R"({"plans":[
      {"id":"one","group_name":"Europe","countries":["FR"],"regions":["europe"]},
      {"id":"two","group_name":"Europe","countries":["FR","DE"],"regions":["europe"]}]})");
    const struct {
        const char* id;
        const char* line;
    } cases[] = {{"one", "REGIONAL · 1 COUNTRY"}, {"two", "REGIONAL · 2 COUNTRIES"}};
    for (const auto& c : cases) {
        const auto plan = esimResolveLivePlan(&catalog, u(c.id));
        ASSERT_TRUE(plan) << c.id;
        ASSERT_TRUE(plan->isRegional) << c.id;
        EXPECT_EQ(esimCoverageLine(*plan), u(c.line)) << c.id;
    }
}

class EsimDetailPageTest : public ::testing::Test {
protected:
    // Asks the kit on each call, so a wait sees the page that is shown now. The cast gives null
    // when the page's model is of another class, so call it only with a plan page open.
    KorvelEsimDetailViewModel* viewModel() { return qobject_cast<KorvelEsimDetailViewModel*>(s.kit.viewModel()); }

    // Signed in, the checkout of a priced plan, open.
    void openCheckout()
    {
        // Sign-in comes first because buying signed out leaves for the welcome page. A failed
        // ASSERT in this helper returns only from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        s.app.signIn();
        s.catalogue(testing::ScriptedReply::json(200, kVariants));
        s.kit.show("/esim/th-b");
        ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Shown; }));
        s.kit.click(s.kit.find("esimDetail.buy"));
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue") != nullptr; }));
        s.kit.settle();
    }

    testing::EsimScreens s;
};

TEST_F(EsimDetailPageTest, ABuiltInPlanShowsAtOnceAndAnUnknownOneEndsUnavailable)
{
    // With the catalogue failing, whatever the page shows of eu-data comes from the plan built
    // into the program.
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/eu-data");
    // Read without a wait on purpose: waiting would also pass if the page went through a loading
    // phase first.
    EXPECT_EQ(viewModel()->phase(), KorvelEsimDetailViewModel::Shown) << "no skeleton for a built-in plan";
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Get eSIM · $6")));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    EXPECT_TRUE(testing::spokenSaying(testing::spokenObjects(s.kit.page()), u("EU"))) << "the flag tile's region badge";
    s.kit.gallery("esim", "plan-detail", "built-in");
    s.kit.show("/esim/nothing-here");
    // An id that is not built in could still be in the catalogue, so the page can call it
    // unavailable only after the catalogue's answer, and the test has to wait.
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Unavailable; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(l10n::tr().esim.detail.unavailableTitle()));
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList());
    s.kit.gallery("esim", "plan-detail", "unavailable", false);
}

TEST_F(EsimDetailPageTest, VariantsAreChosenAndTheCarriersOpenInASheet)
{
    s.catalogue(testing::ScriptedReply::json(200, kVariants));
    s.kit.show("/esim/th-b");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Shown; }));
    EXPECT_EQ(viewModel()->selectorCaption(), u("CHOOSE PLAN"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("30 days · DTAC")));
    s.kit.click(s.kit.find("esimDetail.variant.th-a"));
    // th-a lists five carriers; the two Vodafones merge into one, which leaves four. The line
    // shows the first three and the count gives the rest, 4 - 3 = +1, here True, which the sheet
    // then shows.
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Vodafone · Orange · AIS")));
    EXPECT_EQ(viewModel()->carrierMore(), u("+1"));
    s.kit.gallery("esim", "plan-detail", "variants");
    s.kit.click(s.kit.find("esimDetail.carriersMore"));
    ASSERT_TRUE(s.kit.find("esimDetail.carriersSheet"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("True")));
    s.kit.press(Qt::Key_Escape);
}

// Each fact is one object saying its label and value; a variant is a check box (checked
// while chosen) saying its price, and Press and Toggle choose it as a click does; Press on the carriers opens them.
TEST_F(EsimDetailPageTest, AScreenReaderReadsTheFactsAndChoosesAVariant)
{
    s.catalogue(testing::ScriptedReply::json(200, kVariants));
    s.kit.show("/esim/th-b");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Shown; }));
    s.kit.settle();
    QQuickItem* page = s.kit.page();
    // This is a snapshot of what is spoken with th-b chosen; after each choice below the objects
    // are asked for again.
    auto spoken = testing::spokenObjects(page);
    // A variant's label speaks its carriers just as the catalogue writes them, blanks and both
    // Vodafones included; merging applies to the carrier line, not here.
    testing::expectSpoken(spoken,
                          {
                              {"", QAccessible::StaticText, "PER-COUNTRY · TH"},
                              {"", QAccessible::StaticText, "Data, 5 GB"},
                              {"", QAccessible::StaticText, "Carrier, DTAC"},
                              {"esimDetail.variant.th-a", QAccessible::RadioButton,
                               "7 days ·  Vodafone  · vodafone · Orange · AIS · True, $9"},
                              {"esimDetail.variant.th-b", QAccessible::RadioButton, "30 days · DTAC, $14"},
                              {"esimDetail.buy", QAccessible::Button, "Get eSIM · $14"},
                          });
    EXPECT_EQ(testing::unspokenTexts(s.kit, page), QStringList());
    EXPECT_TRUE(testing::spokenNamed(spoken, u("esimDetail.variant.th-b"))->face->state().checked);
    EXPECT_FALSE(testing::spokenNamed(spoken, u("esimDetail.variant.th-a"))->face->state().checked);
    EXPECT_EQ(testing::silentTabStops(s.kit, 10), QStringList());

    const struct {
        const char* variant;
        // A reference is enough, since Qt returns these action names as references to strings that
        // outlive the table.
        const QString& action;
    } chooses[] = {
        {"esimDetail.variant.th-a", QAccessibleActionInterface::pressAction()},
        {"esimDetail.variant.th-b", QAccessibleActionInterface::toggleAction()},
    };
    for (const auto& c : chooses) {
        const auto variant = testing::spokenNamed(testing::spokenObjects(page), u(c.variant));
        ASSERT_TRUE(variant && variant->face->actionInterface()) << c.variant;
        variant->face->actionInterface()->doAction(c.action);
        s.kit.settle();
        const auto chosen = testing::spokenNamed(testing::spokenObjects(page), u(c.variant));
        ASSERT_TRUE(chosen) << c.variant;
        EXPECT_TRUE(chosen->face->state().checked) << c.variant << " " << c.action.toStdString();
    }

    // The loop ends on th-b, whose single carrier is read as plain text. th-a has more carriers
    // than the line holds, so only with it chosen can the carriers be pressed.
    const auto variant = testing::spokenNamed(testing::spokenObjects(page), u("esimDetail.variant.th-a"));
    variant->press();
    s.kit.settle();
    const auto carriers = testing::spokenNamed(testing::spokenObjects(page), u("esimDetail.carriers"));
    ASSERT_TRUE(carriers && carriers->presses());
    EXPECT_EQ(carriers->name(), u("Carrier, Vodafone · Orange · AIS, +1"));
    carriers->press();
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimDetail.carriersSheet") != nullptr; }));
    s.kit.press(Qt::Key_Escape);
}

TEST_F(EsimDetailPageTest, TheCompatibilityBannerShowsItsIconTitleAndReason)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/eu-data");
    const QQuickItem* banner = s.kit.find("esimDetail.compat");
    ASSERT_TRUE(banner && banner->isVisible());
    // The colour is compared with the light theme's token, so the test follows a change of the
    // palette but not a switch of the default theme.
    EXPECT_EQ(banner->property("color").value<QColor>(), ui::KorvelTokens::light().positive());
    const QStringList shown = s.kit.visibleTexts();
    EXPECT_TRUE(shown.contains(u("QR-install only on macOS")));
    EXPECT_TRUE(shown.contains(
        u("Your device cannot install eSIM profiles in-app. You can still purchase and scan the QR code on a phone.")));
    EXPECT_GT(banner->height(), 50) << "the title and the reason beside the icon";
}

TEST_F(EsimDetailPageTest, WhileTheCatalogueReloadsAfterAFailureThePageWaits)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/fr-5");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Unavailable; }));
    // fr-5 is not built in, so the page depends on the catalogue alone: the first answer, a 503,
    // makes it unavailable and this one brings it back.
    testing::ScriptedReply held = testing::ScriptedReply::json(
        200,
        R"({"plans":[{"id":"fr-5","plan_code":"FR5","countries":["FR"],"data_label":"5 GB","amount_cents":450}]})");
    held.holdHead = true;
    // The held reply has to be in place before the invalidation, which starts the reload;
    // otherwise the reload could get the 503 again.
    s.catalogue(held);
    s.container.invalidate(esimCatalogProvider);
    // The failed load is the first request and the reload the second, so from 2 on the reload is
    // known to be waiting at the server.
    ASSERT_TRUE(s.kit.waitFor([&] { return s.app.backend.server.received().size() >= 2; }));
    // The earlier failure must not show through while a new answer is under way, or the page would
    // call a plan unavailable that is about to arrive.
    EXPECT_EQ(viewModel()->phase(), KorvelEsimDetailViewModel::Loading);
    EXPECT_FALSE(s.kit.visibleTexts().contains(l10n::tr().esim.detail.unavailableTitle()));
    s.app.backend.server.release();
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Shown; }));
}

TEST_F(EsimDetailPageTest, TheBuyButtonShowsThePriceTheSheetCharges)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(200, R"({"plans":[
      {"id":"fr-5","plan_code":"FR5","countries":["FR"],"data_label":"5 GB","data_mb":5120,"amount_cents":450},
      {"id":"fr-6","plan_code":"FR6","countries":["FR"],"data_label":"6 GB","data_mb":6144,"amount_cents":1200}]})"));
    // Cents are shown only when there are some: 450 becomes $4.50, but 1200 becomes $12 and not
    // $12.00.
    const struct {
        const char* id;
        const char* button;
        const char* sheet;
    } cases[] = {{"fr-5", "Get eSIM · $4.50", "$4.50"}, {"fr-6", "Get eSIM · $12", "$12"}};
    for (const auto& c : cases) {
        s.kit.show(QStringLiteral("/esim/") + u(c.id));
        ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Shown; })) << c.id;
        EXPECT_EQ(viewModel()->buyLabel(), u(c.button)) << c.id;
        EXPECT_TRUE(s.kit.visibleTexts().contains(u(c.button))) << c.id;
        // buy() gives null when no checkout can be opened, for which reason the test signs in
        // first. The caller hands the model back with releaseCheckout before the next plan is
        // shown.
        EsimCheckoutSheetModel* sheet = viewModel()->buy();
        ASSERT_TRUE(sheet) << c.id;
        EXPECT_EQ(sheet->price(), u(c.sheet)) << c.id;
        viewModel()->releaseCheckout(sheet);
    }
}

// The checkout's button says what it does for which plan.
TEST_F(EsimDetailPageTest, AScreenReaderHearsWhatTheCheckoutButtonBuys)
{
    ASSERT_NO_FATAL_FAILURE(openCheckout());
    const auto button = testing::spokenNamed(testing::spokenObjects(s.kit.page()), u("esimCheckout.continue"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->name(), u("Continue to payment for Thailand"));
    ASSERT_TRUE(button->presses());
    button->press();
    // The failure is the expected end here, as this fixture's payment sheet can't be presented
    // unless a test sets presentable.
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.failure")->isVisible(); }))
        << "Press starts the purchase as a click does";
    s.kit.press(Qt::Key_Escape);
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout") == nullptr; }));
}

TEST_F(EsimDetailPageTest, BuyingSignedOutGoesToWelcome)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/eu-data");
    s.kit.click(s.kit.find("esimDetail.buy"));
    // The scripted session is signed out by default, and the page changes within the click, so
    // neither check waits.
    EXPECT_EQ(s.kit.router().location(), u("/onboard/welcome"));
    EXPECT_EQ(s.kit.find("esimCheckout"), nullptr);
}

TEST_F(EsimDetailPageTest, APurchaseEndsInTheLaunchFailureAndRetriesToIdle)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    // The back end is ready to take an order, so the count of 0 below shows that the launcher held
    // it back rather than that the server refused it.
    s.app.backend.server.on(
        "POST", "/api/esim/orders",
        testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"));
    s.kit.show("/esim/eu-data");
    s.kit.click(s.kit.find("esimDetail.buy"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue") != nullptr; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Price pending"))) << "a built-in plan has no price yet";
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList()) << "the sheet's title, price and terms";
    s.kit.gallery("esim", "checkout", "idle");
    s.kit.click(s.kit.find("esimCheckout.continue"));
    // The item exists, hidden, while the sheet is open and is the same one after a retry, so the
    // pointer is looked up once and stays good until the sheet closes.
    auto* failure = s.kit.find("esimCheckout.failure");
    ASSERT_TRUE(s.kit.waitFor([&] { return failure->isVisible(); }));
    EXPECT_EQ(failure->property("text").toString(), u("Couldn't open the payment page. Please try again."));
    EXPECT_EQ(testing::lastSaid(s.kit.page()), failure->property("text").toString()) << "said as it shows";
    EXPECT_EQ(s.app.requests("POST", "/api/esim/orders"), 0) << "no order that could never be paid";
    EXPECT_TRUE(s.kit.find("esimCheckout.retry")->isVisible());
    EXPECT_EQ(testing::unspokenTexts(s.kit, s.kit.page()), QStringList()) << "the failure's text";
    s.kit.gallery("esim", "checkout", "launch-failed");
    s.kit.click(s.kit.find("esimCheckout.retry"));
    // Retry only goes back to idle with the Continue button showing; it buys nothing by itself, so
    // a second click is needed to start over.
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue")->isVisible(); }));
    s.kit.click(s.kit.find("esimCheckout.continue"));
    ASSERT_TRUE(s.kit.waitFor([&] { return failure->isVisible(); }));
    EXPECT_EQ(s.app.requests("POST", "/api/esim/orders"), 0) << "a retry creates nothing either";
    s.kit.press(Qt::Key_Escape);
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout") == nullptr; }));
}

// The sheet reads whole: its total is said with the note under it, in enough words for a screen
// reader reading the sheet out (which passes labels of fewer than three over); and every stop Tab
// reaches in it, as the purchase fails, says what it is.
TEST_F(EsimDetailPageTest, TheCheckoutReadsWholeAndEveryTabStopInItSpeaks)
{
    ASSERT_NO_FATAL_FAILURE(openCheckout());
    const QString price = s.kit.find("esimCheckout.price")->property("text").toString();
    const std::vector<testing::SpokenObject> spoken = testing::spokenObjects(s.kit.page());
    const auto total = std::find_if(spoken.begin(), spoken.end(),
                                    [](const testing::SpokenObject& o) { return o.name().startsWith(u("TOTAL")); });
    ASSERT_NE(total, spoken.end());
    EXPECT_TRUE(total->name().startsWith(u("TOTAL, ") + price + u(", "))) << total->name().toStdString();
    // The total and price alone, "TOTAL, $14", would split into two words; the note under them is
    // what brings the name to three or more.
    EXPECT_GE(total->name().split(u' ', Qt::SkipEmptyParts).size(), 3);

    // The purchase is started from the keyboard, so the focus is already inside the sheet when the
    // failure replaces the Continue button.
    s.kit.scrolledTo(s.kit.find("esimCheckout.continue"))->forceActiveFocus(Qt::TabFocusReason);
    s.kit.press(Qt::Key_Return);
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.failure")->isVisible(); }));
    s.kit.settle();
    testing::turnAccessibilityOn();
    QStringList stops;
    // Three presses for two stops: the third comes back to Retry, which shows that Tab goes round
    // inside the sheet and does not get out to the page behind it.
    for (int i = 0; i < 3; ++i) {
        s.kit.press(Qt::Key_Tab);
        QQuickItem* stop = s.kit.focusedItem();
        // A missing item ends the test here, as the lines below ask for its class and its
        // accessible interface.
        ASSERT_TRUE(stop) << "Tab " << i + 1;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stop);
        ASSERT_TRUE(face) << "Tab " << i + 1 << " lands on " << stop->metaObject()->className();
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty())
            << "Tab " << i + 1 << " lands on " << stop->metaObject()->className() << " "
            << stop->objectName().toStdString();
        stops << face->text(QAccessible::Name);
    }
    EXPECT_EQ(stops, QStringList({u("Retry purchase"), u("Close"), u("Retry purchase")}));
}

// Each step of a purchase is said as the sheet shows it, once: "creating" while the order is
// made, then the failure's text or the success.
TEST_F(EsimDetailPageTest, AScreenReaderHearsEachStepOfAPurchase)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    // Lets the purchase get past the check that otherwise ends it before an order is made; without
    // this no step after the click could be heard.
    s.paymentSheet->presentable = true;
    const auto& checkout = l10n::tr().checkout;
    const struct {
        const char* name;
        testing::ScriptedReply order;
        QString end;
    } cases[] = {
        {"paid",
         testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"),
         checkout.esim.openedInBrowser()},
        {"unlisted", testing::ScriptedReply::json(404, R"({"status":404})"), checkout.esim.failure.planUnavailable()},
        {"gateway down", testing::ScriptedReply::json(503, R"({"status":503})"),
         checkout.esim.failure.gatewayUnavailable()},
    };
    s.kit.show("/esim/eu-data");
    int orders = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so the reply is copied before its head is held back.
        testing::ScriptedReply held = c.order;
        held.holdHead = true;
        s.app.backend.server.on("POST", "/api/esim/orders", held);
        // Held anew for each case, because the release further down lets the server answer again.
        // The hold keeps the creating step on show long enough to be read.
        s.app.backend.server.hold();
        s.kit.click(s.kit.find("esimDetail.buy"));
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue") != nullptr; }));
        // Taken after the sheet has opened, so whatever opening it says is not counted among the
        // purchase's steps.
        const int before = testing::timesSaid(s.kit.page());
        s.kit.click(s.kit.find("esimCheckout.continue"));
        ++orders;
        // Requests add up over the cases, so the expected number is 1, 2 and 3 in turn.
        ASSERT_TRUE(s.kit.waitFor([&] { return s.app.requests("POST", "/api/esim/orders") == orders; }));
        EXPECT_TRUE(s.kit.visibleTexts().contains(checkout.esim.creatingOrder()));
        EXPECT_EQ(testing::lastSaid(s.kit.page()), checkout.esim.creatingOrder());
        s.app.backend.server.release();
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.visibleTexts().contains(c.end); }));
        EXPECT_EQ(testing::lastSaid(s.kit.page()), c.end);
        // One announcement for creating and one for the end; a step said again when the sheet
        // updates would make it 3.
        EXPECT_EQ(testing::timesSaid(s.kit.page()), before + 2) << "each step once";
        s.kit.press(Qt::Key_Escape);
        // The sheet has to be gone before the next case clicks buy, or its search for the Continue
        // button could find the old one.
        ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout") == nullptr; }));
    }
    // The 404 and 503 answers carry no session to pay, so of three orders only the first gets as
    // far as the payment sheet.
    EXPECT_EQ(s.paymentSheet->presented, 1) << "only the order made is paid";
}

}  // namespace
}  // namespace korvel
