/*
 * Checks how EsimMarketPlan::fromBff turns a KorvelEsimPlan into the values shown for sale, and
 * how the result derives prices, keys and titles from them. Most tests take a source from
 * catalogPlan, set the fields under test, convert it and compare. The tests of the price per
 * gigabyte and the purchase code fill an EsimMarketPlan by hand instead. The built-in catalogue is
 * read by position as well as by id, so the order of its entries matters here.
 */
#include "features/esim/data/esim_market_plan.h"

#include "utf8_text.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using testing::u;

// The id is the same for each source, so a difference between two converted plans comes from a
// field the test set itself.
KorvelEsimPlan catalogPlan(QStringList countries = {}, std::optional<QString> name = std::nullopt)
{
    KorvelEsimPlan plan;
    plan.id = QStringLiteral("p1");
    plan.name = std::move(name);
    plan.countries = std::move(countries);
    return plan;
}

TEST(EsimMarketPlanTest, TitlesAndFlags)
{
    struct Case {
        const char* label;
        KorvelEsimPlan plan;
        const char* title;
        const char* flag;
        bool regional;
    };
    KorvelEsimPlan withRegion = catalogPlan({QStringLiteral("fr")}, u("Euro"));
    withRegion.regions = {QStringLiteral("Europe")};
    // An empty name counts as no name: a single country then lends its own, while none or several
    // give "eSIM Plan". Four countries or a region make a plan regional; three countries do not,
    // and the flag follows the first code whatever its case. A code that is not two letters has no
    // flag, so "USA" in front gives the neutral globe although "CA" follows.
    const Case cases[] = {
        {"Turkey as a word", catalogPlan({QStringLiteral("TR")}, u("Turkey 5GB")), "Türkiye 5GB", "🇹🇷", false},
        {"Turkey inside a word", catalogPlan({QStringLiteral("TR")}, u("Turkeys 5GB")), "Turkeys 5GB", "🇹🇷", false},
        {"one country, no name", catalogPlan({QStringLiteral("fr")}), "France", "🇫🇷", false},
        {"empty name", catalogPlan({QStringLiteral("fr")}, u("")), "France", "🇫🇷", false},
        {"nothing", catalogPlan(), "eSIM Plan", "🌐", false},
        {"four countries", catalogPlan({u("FR"), u("DE"), u("ES"), u("IT")}), "eSIM Plan", "🌍", true},
        {"three countries", catalogPlan({u("jp"), u("KR"), u("TW")}), "eSIM Plan", "🇯🇵", false},
        {"a region", withRegion, "Euro", "🌍", true},
        {"letter and digit", catalogPlan({u("A1")}), "A1", "🌐", false},
        {"three letters", catalogPlan({u("USA"), u("CA")}), "eSIM Plan", "🌐", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EsimMarketPlan plan = EsimMarketPlan::fromBff(c.plan);
        EXPECT_EQ(plan.title, u(c.title));
        EXPECT_EQ(plan.flag, u(c.flag));
        EXPECT_EQ(plan.isRegional, c.regional);
    }
    const EsimMarketPlan france = EsimMarketPlan::fromBff(catalogPlan({QStringLiteral("fr")}));
    ASSERT_EQ(france.countries.size(), 1u);
    // The entry holds the code as sent and its upper-case form, not the name "France" that the
    // title gets.
    EXPECT_EQ(france.countries.front(), (EsimMarketCountry{QStringLiteral("fr"), QStringLiteral("FR")}));
    EXPECT_EQ(france.countryCount, 1);
}

TEST(EsimMarketPlanTest, DataDaysAndPrice)
{
    struct Case {
        std::optional<double> dataMb;
        std::optional<QString> dataLabel;
        std::optional<qint64> validityDays;
        std::optional<QString> validityLabel;
        std::optional<qint64> priceCents;
        std::optional<QString> priceDisplay;
        const char* shownData;
        int days;
        qint64 priceUsd;
        std::optional<QString> priceLabel;
    };
    // Cents are cut to whole dollars, so 1299 gives 12 and 5 gives 0. Labels that were sent win
    // over computed ones: "Big" replaces 2 GB, and "€9.99" leaves the 9 from 999 cents as it is.
    // For validity the number wins, so 3 beats "9 days"; "a month" holds no number and ends at 0.
    const Case cases[] = {
        {1024, {}, 7, {}, 1299, {}, "1 GB", 7, 12, u("$12.99")},
        {1536, {}, {}, u("30 days"), 1200, {}, "1.5 GB", 30, 12, u("$12")},
        {3072, {}, {}, u("a month"), 1250, {}, "3 GB", 0, 12, u("$12.50")},
        {500, {}, {}, {}, {}, {}, "500 MB", 0, 0, std::nullopt},
        {{}, {}, {}, {}, 999, u("€9.99"), "—", 0, 9, u("€9.99")},
        {2048, u("Big"), 3, u("9 days"), 5, {}, "Big", 3, 0, u("$0.05")},
    };
    for (const Case& c : cases) {
        KorvelEsimPlan source = catalogPlan();
        source.dataMb = c.dataMb;
        source.dataLabel = c.dataLabel;
        source.validityDays = c.validityDays;
        source.validityLabel = c.validityLabel;
        source.priceCents = c.priceCents;
        source.priceDisplay = c.priceDisplay;
        const EsimMarketPlan plan = EsimMarketPlan::fromBff(source);
        SCOPED_TRACE(c.shownData);
        EXPECT_EQ(plan.dataLabel, u(c.shownData));
        EXPECT_EQ(plan.validityDays, c.days);
        EXPECT_EQ(plan.priceUsd, c.priceUsd);
        EXPECT_EQ(plan.priceLabel, c.priceLabel);
        EXPECT_EQ(plan.priceCents, c.priceCents);
    }
}

TEST(EsimMarketPlanTest, KindRegionAndCopiedFields)
{
    KorvelEsimPlan source = catalogPlan({u("de"), u("FR")});
    source.voice = true;
    source.groupName = u("eSIM – Europe");
    source.planCode = u("code-1");
    source.carriers = {u("Orange")};
    source.fiveG = true;
    const EsimMarketPlan plan = EsimMarketPlan::fromBff(source);
    EXPECT_EQ(plan.kind, EsimMarketKind::dataPhone);
    EXPECT_EQ(plan.regionKey, u("europe"));
    EXPECT_EQ(plan.planCode, u("code-1"));
    EXPECT_EQ(plan.carriers, QStringList{u("Orange")});
    EXPECT_TRUE(plan.fiveG);
    // Without a group name the key is missing, not an empty string.
    EXPECT_FALSE(EsimMarketPlan::fromBff(catalogPlan()).regionKey.has_value());
}

TEST(EsimMarketPlanTest, PricePerGigabyte)
{
    struct Case {
        std::optional<qint64> cents;
        qint64 usd;
        std::optional<double> dataMb;
        std::optional<double> perGb;
    };
    // 1000 cents over 2048 / 1024 = 2 GB is 5.0 dollars. Missing cents fall back to the whole
    // dollars, as 6 over 1 GB shows. Zero or missing data gives no figure, and neither does a
    // price of zero.
    const Case cases[] = {
        {1000, 10, 2048, 5.0},
        {1000, 10, 0, std::nullopt},
        {1000, 10, std::nullopt, std::nullopt},
        {std::nullopt, 0, 2048, std::nullopt},
        {std::nullopt, 6, 1024, 6.0},
        {0, 0, 1024, std::nullopt},
    };
    for (const Case& c : cases) {
        EsimMarketPlan plan;
        plan.priceCents = c.cents;
        plan.priceUsd = c.usd;
        plan.dataMb = c.dataMb;
        EXPECT_EQ(plan.pricePerGb(), c.perGb);
    }
    for (const EsimMarketPlan& builtIn : kEsimStaticPlans())
        EXPECT_FALSE(builtIn.pricePerGb().has_value()) << builtIn.id.toStdString();
}

TEST(EsimMarketPlanTest, SpecKeysGroupVariants)
{
    // The two sources differ in letter case, country order and carriers. None of that may reach
    // the key, where the codes are upper-cased and sorted into DE,FR.
    KorvelEsimPlan one = catalogPlan({u("de"), u("FR")});
    one.dataLabel = u("5 GB");
    KorvelEsimPlan two = catalogPlan({u("fr"), u("DE")});
    two.dataLabel = u("5 GB");
    two.carriers = {u("Other")};
    // Copied once the fields of two are set, so voice is the only difference and must change the
    // kind in the key.
    KorvelEsimPlan voice = two;
    voice.voice = true;
    EXPECT_EQ(EsimMarketPlan::fromBff(one).specKey(), u("5 GB|EsimMarketKind.dataOnly|DE,FR"));
    EXPECT_EQ(EsimMarketPlan::fromBff(one).specKey(), EsimMarketPlan::fromBff(two).specKey());
    EXPECT_NE(EsimMarketPlan::fromBff(one).specKey(), EsimMarketPlan::fromBff(voice).specKey());
}

TEST(EsimMarketPlanTest, DisplayTitles)
{
    // With one country the title is the country plus the data label, and the plan's own name is
    // dropped.
    KorvelEsimPlan single = catalogPlan({u("jp")}, u("Tokyo Special"));
    single.dataLabel = u("3 GB");
    EXPECT_EQ(EsimMarketPlan::fromBff(single).displayTitle(), u("Japan 3 GB"));
    EXPECT_EQ(lookupStaticEsimPlan(u("jp-data"))->displayTitle(), u("Japan 5 GB"));
    EXPECT_EQ(lookupStaticEsimPlan(u("eu-data"))->displayTitle(), u("Europe"));
    EXPECT_EQ(lookupStaticEsimPlan(u("global-data"))->displayTitle(), u("Global"));  // one entry, 132 countries
}

TEST(EsimMarketPlanTest, BuiltInCatalogue)
{
    const auto& plans = kEsimStaticPlans();
    ASSERT_EQ(plans.size(), 11u);
    EXPECT_EQ(plans.back().id, u("gb-phone"));
    EXPECT_EQ(lookupStaticEsimPlan(u("gb-phone"))->id, plans.back().id);
    EXPECT_FALSE(lookupStaticEsimPlan(u("nope")).has_value());
    const EsimMarketPlan& europe = plans.front();
    EXPECT_EQ(europe.flag, u("🇪🇺"));
    EXPECT_EQ(europe.countries.size(), 8u);
    EXPECT_EQ(europe.countries.at(1).name, u("Germany"));
    // Eight countries are listed but the total is 39, so it is not the length of the list.
    EXPECT_EQ(europe.countryTotal(), 39);
    EXPECT_EQ(plans.at(1).countries.at(1).name, u("South Korea"));
    EXPECT_EQ(plans.at(3).countries.front(), (EsimMarketCountry{u("WW"), u("132 countries")}));
    EXPECT_EQ(plans.at(4).countryCount, std::nullopt);
    EXPECT_EQ(plans.at(4).countryTotal(), 1);
    EXPECT_EQ(plans.at(9).kind, EsimMarketKind::dataPhone);
    EXPECT_EQ(plans.at(9).priceUsd, 19);
    EXPECT_EQ(plans.at(2).regionKey, u("americas"));
    for (const EsimMarketPlan& plan : plans) {
        EXPECT_FALSE(plan.planCode.has_value());
        EXPECT_EQ(plan.purchaseCode(), plan.id);
    }
}

// Only a missing plan code falls back to the id, as the built-in catalogue shows.
TEST(EsimMarketPlanTest, PurchaseCodePrefersThePlanCode)
{
    EsimMarketPlan plan;
    plan.id = u("id-1");
    plan.planCode = u("");
    EXPECT_EQ(plan.purchaseCode(), u(""));  // an empty plan code stays empty
    plan.planCode = u("c-9");
    EXPECT_EQ(plan.purchaseCode(), u("c-9"));
}

}  // namespace
}  // namespace korvel
