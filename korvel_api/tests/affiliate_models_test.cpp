/*
 * Checks how affiliate answers are read into Affiliate and its companions, using JSON literals and
 * no server. Several spellings and places are accepted for the same value, and the tables pin
 * which of them wins when more than one is present. The other tests cover the derived referral
 * link, dates, tiers with their percent labels, and the line between values that fall back to a
 * default and values that throw DataFormatError.
 */
#include "models/affiliate_models.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(AffiliateModelsTest, ReadsEveryShapeOfTheState)
{
    // A numeric balance of 20 beats 999 cents, but the text "20" is passed over and 999 cents give
    // 9.99. Inside stats, 500 available cents beat a top-level balance_cents of 1 and give 5. A
    // minWithdraw of 25 beats a threshold of 100 cents.
    const struct {
        const char* answer;
        bool enrolled;
        double balance;
        double withdrawn;
        std::optional<double> minWithdraw;
    } cases[] = {
        {R"({"enrolled":true,"referral_code":"ABC","balance_cents":1250})", true, 12.5, 0, std::nullopt},
        {R"({"balance":20,"balance_cents":999})", false, 20, 0, std::nullopt},
        {R"({"balance":"20","balance_cents":999})", false, 9.99, 0, std::nullopt},
        {R"({"activated":true,"stats":{"availableBalanceCents":500,"withdrawnCents":250},"balance_cents":1})", true, 5,
         2.5, std::nullopt},
        {R"({"config":{"minWithdrawalCents":5000}})", false, 0, 0, 50},
        {R"({"minWithdraw":25,"withdraw_threshold_cents":100})", false, 0, 0, 25},
        {R"({"withdraw_threshold_cents":"x"})", false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const Affiliate affiliate = Affiliate::fromJson(json::parse(c.answer));
        EXPECT_EQ(affiliate.enrolled, c.enrolled) << c.answer;
        EXPECT_DOUBLE_EQ(affiliate.balance, c.balance) << c.answer;
        EXPECT_DOUBLE_EQ(affiliate.withdrawn, c.withdrawn) << c.answer;
        EXPECT_EQ(affiliate.minWithdraw, c.minWithdraw) << c.answer;
    }
}

TEST(AffiliateModelsTest, ReferralLinkFallsBackToTheWebSite)
{
    EXPECT_EQ(Affiliate::fromJson(json::parse(R"({"referral_code":"ABC"})")).referralLink,
              Affiliate::webSiteOrigin + "/r/ABC");
    // The slash in the code is encoded, so the code stays one segment of the link's path.
    EXPECT_EQ(Affiliate::fromJson(json::parse(R"({"referralCode":"a/b"})")).referralLink,
              Affiliate::webSiteOrigin + "/r/a%2Fb");
    EXPECT_EQ(
        Affiliate::fromJson(json::parse(R"({"referral_code":"ABC","referralLink":"https://x/r/1"})")).referralLink,
        "https://x/r/1");
    EXPECT_EQ(Affiliate::fromJson(Json::object()).referralLink, std::nullopt);
}

TEST(AffiliateModelsTest, SinceParsesLeniently)
{
    // Text that is no date reads as absent, whereas a number in since throws, as the next test
    // shows.
    EXPECT_EQ(Affiliate::fromJson(json::parse(R"({"since":"not a date"})")).since, std::nullopt);
    EXPECT_EQ(Affiliate::fromJson(json::parse(R"({"date":"2025-02-03T00:00:00Z"})")).since,
              QDateTime(QDate(2025, 2, 3), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(Affiliate::fromJson(json::parse(R"({"stats":{"since":"2025-02-04T00:00:00Z"}})")).since,
              QDateTime(QDate(2025, 2, 4), QTime(0, 0), Qt::UTC));
}

TEST(AffiliateModelsTest, TypedMembersOfTheWrongTypeFail)
{
    // One member is spoiled per answer. Leniency depends on the member: minWithdraw as text
    // throws, while withdraw_threshold_cents as text is ignored in the table above.
    for (const char* answer :
         {R"({"enrolled":"yes"})", R"({"affiliateId":"7"})", R"({"referral_code":1})", R"({"stats":[]})",
          R"({"config":"x"})", R"({"currency":1})", R"({"minWithdraw":"50"})", R"({"since":1})", R"({"tiers":{}})",
          R"({"visitors":"3"})", R"({"detailUnavailable":1})"}) {
        EXPECT_THROW(static_cast<void>(Affiliate::fromJson(json::parse(answer))), DataFormatError) << answer;
    }
    EXPECT_THROW(static_cast<void>(AffiliateWithdrawResult::fromJson(json::parse(R"({"requested":"yes"})"))),
                 DataFormatError);
}

TEST(AffiliateModelsTest, TiersAndPercentLabels)
{
    // Three entries give two tiers: level 2.7 is cut to 2, the bare 5 is skipped as it is no
    // object, and {} is kept with zeros.
    const Affiliate affiliate = Affiliate::fromJson(json::parse(R"({"tiers":[{"level":2.7,"rate":0.2},5,{}]})"));
    ASSERT_EQ(affiliate.tiers.size(), 2u);
    EXPECT_EQ(affiliate.tiers[0].level, 2);
    EXPECT_EQ(affiliate.tiers[1].level, 0);
    EXPECT_EQ(affiliate.tiers[1].rate, 0);
    const struct {
        double rate;
        // Whole percentages drop the decimal, yet 0.07 is expected as "7.0%": in a double, 0.07 *
        // 100 lands slightly above 7, while 0.15 * 100 is 15.
        const char* label;
    } labels[] = {{0.2, "20%"}, {0.125, "12.5%"}, {0.07, "7.0%"}, {0.15, "15%"}, {0, "0%"}};
    for (const auto& l : labels)
        EXPECT_EQ((AffiliateTier{1, l.rate}.percentLabel()), l.label) << l.rate;
}

TEST(AffiliateModelsTest, HistoryIsTheConstantEmptyOne)
{
    const AffiliateHistory& history = AffiliateHistory::empty();
    EXPECT_FALSE(history.available);
    EXPECT_TRUE(history.referrals.empty());
    EXPECT_TRUE(history.activity.empty());
    // Compares addresses: empty() hands out one shared object, so history above has to be a
    // reference, as a copy would fail here.
    EXPECT_EQ(&history, &AffiliateHistory::empty());
}

}  // namespace
}  // namespace korvel
