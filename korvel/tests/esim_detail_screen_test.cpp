#include "features/esim/presentation/esim_checkout_sheet_model.h"
#include "features/esim/presentation/korvel_esim_detail_view_model.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"

#include "esim_screens.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace korvel {
namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

KorvelEsimCatalog catalogOf(const char* json)
{
    return KorvelEsimCatalog::fromJson(nlohmann::ordered_json::parse(json));
}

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
    ASSERT_TRUE(plan);
    QStringList ids;
    for (const EsimMarketPlan& variant : esimPlanVariants(&catalog, *plan))
        ids.append(variant.id);
    EXPECT_EQ(ids, (QStringList{"th-a", "th-b"}));
    EXPECT_EQ(esimPlanVariants(nullptr, *plan).size(), 1u);
    EXPECT_EQ(esimResolveLivePlan(&catalog, u("nope")), std::nullopt);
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
}

class EsimDetailPageTest : public ::testing::Test {
protected:
    KorvelEsimDetailViewModel* viewModel() { return qobject_cast<KorvelEsimDetailViewModel*>(s.kit.viewModel()); }

    testing::EsimScreens s;
};

TEST_F(EsimDetailPageTest, ABuiltInPlanShowsAtOnceAndAnUnknownOneEndsUnavailable)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/eu-data");
    EXPECT_EQ(viewModel()->phase(), KorvelEsimDetailViewModel::Shown) << "no skeleton for a built-in plan";
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Get eSIM · $6")));
    s.kit.gallery("esim", "plan-detail", "built-in");
    s.kit.show("/esim/nothing-here");
    ASSERT_TRUE(s.kit.waitFor([&] { return viewModel()->phase() == KorvelEsimDetailViewModel::Unavailable; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(l10n::tr().esim.detail.unavailableTitle()));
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
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Vodafone · Orange · AIS")));
    EXPECT_EQ(viewModel()->carrierMore(), u("+1"));
    s.kit.gallery("esim", "plan-detail", "variants");
    s.kit.click(s.kit.find("esimDetail.carriersMore"));
    ASSERT_TRUE(s.kit.find("esimDetail.carriersSheet"));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("True")));
    s.kit.press(Qt::Key_Escape);
}

TEST_F(EsimDetailPageTest, BuyingSignedOutGoesToWelcome)
{
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.kit.show("/esim/eu-data");
    s.kit.click(s.kit.find("esimDetail.buy"));
    EXPECT_EQ(s.kit.router().location(), u("/onboard/welcome"));
    EXPECT_EQ(s.kit.find("esimCheckout"), nullptr);
}

TEST_F(EsimDetailPageTest, APurchaseEndsInTheLaunchFailureAndRetriesToIdle)
{
    s.app.signIn();
    s.catalogue(testing::ScriptedReply::json(503, "{}"));
    s.app.backend.server.on(
        "POST", "/api/esim/orders",
        testing::ScriptedReply::json(200, R"({"checkout_url":"cs_test_secret","publishable_key":"pk_test_1"})"));
    s.kit.show("/esim/eu-data");
    s.kit.click(s.kit.find("esimDetail.buy"));
    ASSERT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue") != nullptr; }));
    EXPECT_TRUE(s.kit.visibleTexts().contains(u("Price pending"))) << "a built-in plan has no price yet";
    s.kit.gallery("esim", "checkout", "idle");
    s.kit.click(s.kit.find("esimCheckout.continue"));
    auto* failure = s.kit.find("esimCheckout.failure");
    ASSERT_TRUE(s.kit.waitFor([&] { return failure->isVisible(); }));
    EXPECT_EQ(failure->property("text").toString(), u("Couldn't open the payment page. Please try again."));
    EXPECT_EQ(s.app.requests("POST", "/api/esim/orders"), 1);
    EXPECT_TRUE(s.kit.find("esimCheckout.retry")->isVisible());
    s.kit.gallery("esim", "checkout", "launch-failed");
    s.kit.click(s.kit.find("esimCheckout.retry"));
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout.continue")->isVisible(); }));
    s.kit.press(Qt::Key_Escape);
    EXPECT_TRUE(s.kit.waitFor([&] { return s.kit.find("esimCheckout") == nullptr; }));
}

}  // namespace
}  // namespace korvel
