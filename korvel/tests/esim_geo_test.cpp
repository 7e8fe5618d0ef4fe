/*
 * Checks the lookups that turn country codes, territory codes and region names into display names,
 * flags, sovereigns, badges and region keys. Most tests walk a table of inputs and expected texts
 * whose rows sit on the edges: blanks, mixed case, codes of the wrong length, non-ASCII letters
 * and lists that disagree. The functions are called directly and the tests share no state, so
 * their order does not matter.
 */
#include "features/esim/data/esim_geo.h"

#include "utf8_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvel {
namespace {

using testing::opt;
using testing::u;

QStringList codes(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* code : list)
        result.append(u(code));
    return result;
}

// Folds a missing region into a text that is not one of the region keys, so the tables can hold
// plain strings for both outcomes.
QString keyOf(const std::optional<EsimRegion>& region)
{
    return region ? region->key : QStringLiteral("<none>");
}

// The sizes are pinned, so adding or removing an entry means changing the number here too. The
// region keys are compared as a list, which fixes their order as well, with global last.
TEST(EsimGeoTest, TablesHoldEveryEntry)
{
    EXPECT_EQ(esimRegions().size(), 6u);
    EXPECT_EQ(esimRegionBadges().size(), 5);
    EXPECT_EQ(esimCountryBadges().size(), 117);
    EXPECT_EQ(esimTerritorySovereigns().size(), 40);
    EXPECT_EQ(esimCountryNames().size(), 251);
    EXPECT_EQ(esimCountryNames().value(QStringLiteral("CI")), u("Côte d'Ivoire"));
    EXPECT_EQ(esimCountryNames().value(QStringLiteral("TR")), u("Türkiye"));
    QStringList keys;
    for (const EsimRegion& region : esimRegions())
        keys.append(region.key);
    EXPECT_EQ(keys, codes({"europe", "asia", "americas", "oceania", "africa", "global"}));
}

TEST(EsimGeoTest, NamesAndFlags)
{
    struct Case {
        const char* code;
        const char* name;
        const char* flag;
    };
    // Codes are trimmed, including Unicode blanks such as the em space, and upper-cased before the
    // lookup. A code without a name comes back as itself, so US-CA stays US-CA while us-hi has a
    // name of its own. The flag uses the two letters before a hyphen; anything else, such as USA,
    // 1A or É, gets the globe.
    const Case cases[] = {
        {" us ", "United States", "🇺🇸"},
        {"us-hi", "Hawaii (US)", "🇺🇸"},
        {"US-CA", "US-CA", "🇺🇸"},
        {"zz", "ZZ", "🇿🇿"},  // any two letters form a pair
        {"", "", "🌐"},
        {"gb-sct", "GB-SCT", "🇬🇧"},
        {"USA", "USA", "🌐"},
        {"1A", "1A", "🌐"},
        {"É", "É", "🌐"},
        {"\u2003fr\n", "France", "🇫🇷"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(esimCountryName(u(c.code)), u(c.name)) << c.code;
        EXPECT_EQ(esimCountryFlag(u(c.code)), u(c.flag)) << c.code;
    }
}

// A code that is no territory comes back trimmed and upper-cased. That holds even for usa, so the
// result is not certain to be a two-letter code.
TEST(EsimGeoTest, Sovereigns)
{
    struct Case {
        const char* code;
        const char* sovereign;
    };
    const Case cases[] = {{"pr", "US"}, {"GB-SCT", "GB"}, {"de", "DE"}, {"usa", "USA"}, {" nc ", "FR"}, {"je", "GB"}};
    for (const Case& c : cases)
        EXPECT_EQ(sovereignOfTerritory(u(c.code)), u(c.sovereign)) << c.code;
}

// Tests the shape only: two capital ASCII letters before a hyphen. Unlike the name lookup it does
// not change case itself, so a lower-case code is refused.
TEST(EsimGeoTest, Subdivisions)
{
    EXPECT_TRUE(isAlpha2Subdivision(QStringLiteral("GB-SCT")));
    EXPECT_TRUE(isAlpha2Subdivision(QStringLiteral("US-HI")));
    EXPECT_FALSE(isAlpha2Subdivision(QStringLiteral("gb-sct")));  // callers normalise
    EXPECT_FALSE(isAlpha2Subdivision(QStringLiteral("GB")));
    EXPECT_FALSE(isAlpha2Subdivision(QStringLiteral("G1-X")));
}

TEST(EsimGeoTest, AnchorSovereign)
{
    struct Case {
        QStringList countries;
        std::optional<QString> preferred;
        const char* anchor;
    };
    // A preferred code wins over the list once it reduces to a two-letter sovereign: gp gives FR
    // although the list says DE, while USA is passed over and the list decides. The list gives an
    // answer when its entries, blanks left out, share one sovereign: FR and GP both reduce to FR.
    // A single entry such as WW beside US leaves the result empty.
    const Case cases[] = {
        {codes({"DE"}), opt("fr"), "FR"},
        {codes({"DE"}), opt("USA"), "DE"},
        {codes({"DE"}), opt("gp"), "FR"},
        {codes({"DE"}), opt("us-hi"), "US"},
        {codes({"US", " "}), std::nullopt, "US"},
        {codes({"FR", "GP"}), std::nullopt, "FR"},
        {codes({"US-HI", "US"}), std::nullopt, "US"},
        {codes({"PR"}), std::nullopt, "US"},
        {codes({"US", "WW"}), std::nullopt, ""},
        {codes({"USA"}), std::nullopt, ""},
        {codes({"FR", "DE"}), std::nullopt, ""},
        {codes({}), std::nullopt, ""},
        {codes({"", " "}), std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anchorSovereignIso(c.countries, c.preferred), u(c.anchor)) << c.countries.join(',').toStdString();
}

TEST(EsimGeoTest, RegionBadges)
{
    struct Case {
        QStringList countries;
        std::optional<QString> region;
        const char* badge;
    };
    // A recognised region name outweighs the countries, so US and JP under Europe give EU. The
    // Americas are split by the countries: US and CA give NA, BR and AR give SA, a mix gives
    // GLOBAL and no countries give NA. A blank region counts as none. WW beside DE is passed over
    // here, whereas in the anchor test it spoils the answer.
    const Case cases[] = {
        {codes({"US", "JP"}), opt("Europe"), "EU"},   {codes({}), opt("eSIM – Asia"), "ASIA"},
        {codes({}), opt("Australia"), "OC"},          {codes({"US", "CA"}), opt("Americas"), "NA"},
        {codes({"BR", "AR"}), opt("americas"), "SA"}, {codes({"US", "BR"}), opt("americas"), "GLOBAL"},
        {codes({}), opt("americas"), "NA"},           {codes({}), std::nullopt, "GLOBAL"},
        {codes({"XX"}), std::nullopt, "GLOBAL"},      {codes({"FR", "GP"}), std::nullopt, "EU"},
        {codes({"WW", "DE"}), std::nullopt, "EU"},    {codes({"DE"}), opt("Western Europe"), "EU"},
        {codes({"JE"}), std::nullopt, "EU"},          {codes({"ae", "qa"}), opt("  "), "ME"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveRegionBadge(c.countries, c.region), u(c.badge))
            << c.countries.join(',').toStdString() << " / " << c.region.value_or(QString()).toStdString();
}

TEST(EsimGeoTest, RegionsFromGroupAndRegionNames)
{
    struct Case {
        std::optional<QString> group;
        QStringList regions;
        const char* byGroup;
        const char* forPlan;
    };
    // The group name must match as a whole once blanks, case and an eSIM prefix with a dash are
    // set aside; without the dash, as in eSIM Europe, nothing matches. Accents are not folded. For
    // a plan the group comes first, then the first region in the list that is recognised: ÁSIA is
    // skipped and Africa is taken.
    const Case cases[] = {
        {opt("eSIM - Europe"), {}, "europe", "europe"},
        {opt("ESIM—Europe"), {}, "europe", "europe"},
        {opt("  europe "), {}, "europe", "europe"},
        {opt("Europe & UK"), {}, "<none>", "<none>"},
        {opt("eSIM Europe"), {}, "<none>", "<none>"},
        {opt("EUROPE"), {}, "europe", "europe"},
        {opt("Európa"), codes({"ÁSIA", "Africa"}), "<none>", "africa"},
        {opt("eSIM – America"), {}, "americas", "americas"},
        {std::nullopt, codes({" Asia ", "europe"}), "<none>", "asia"},
        {opt("Global"), codes({"asia"}), "global", "global"},
        {opt(""), codes({"nowhere", "Oceania"}), "<none>", "oceania"},
        {std::nullopt, {}, "<none>", "<none>"},
    };
    for (const Case& c : cases) {
        const std::string label = c.group.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(keyOf(regionOfGroupName(c.group)), u(c.byGroup)) << label;
        EXPECT_EQ(keyOf(resolveRegionForPlan(c.group, c.regions)), u(c.forPlan)) << label;
    }
}

// Keys are compared as they stand, without the trimming and case folding that group names get, so
// callers must pass a key exactly as the region table spells it.
TEST(EsimGeoTest, RegionByKeyIsExact)
{
    EXPECT_EQ(keyOf(esimRegionByKey(QStringLiteral("europe"))), QStringLiteral("europe"));
    EXPECT_EQ(keyOf(esimRegionByKey(QStringLiteral("Europe"))), QStringLiteral("<none>"));
    EXPECT_EQ(keyOf(esimRegionByKey(QStringLiteral(" asia"))), QStringLiteral("<none>"));
}

}  // namespace
}  // namespace korvel
