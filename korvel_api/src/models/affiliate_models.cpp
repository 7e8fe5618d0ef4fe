#include "models/affiliate_models.h"
#include "util/backend_time.h"

#include <QUrl>

#include <cmath>

namespace korvel {
namespace {

// The first present member among the (object, key) pairs, divided by 100 when it is a number.
std::optional<double> firstCents(std::initializer_list<std::pair<const Json*, const char*>> sources)
{
    for (const auto& [object, key] : sources) {
        if (!object)
            continue;
        if (const Json* value = json::find(*object, {key})) {
            if (value->is_number())
                return value->get<double>() / 100.0;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<double> numberIfNumber(const Json& object, const char* key)
{
    const Json* value = json::find(object, {key});
    if (value && value->is_number())
        return value->get<double>();
    return std::nullopt;
}

}  // namespace

QString AffiliateTier::percentLabel() const
{
    const double percent = rate * 100.0;
    if (std::fmod(percent, 1.0) == 0.0)
        return QString::number(percent, 'f', 0) + QLatin1Char('%');
    return QString::number(percent, 'f', 1) + QLatin1Char('%');
}

AffiliateTier AffiliateTier::fromJson(const Json& object)
{
    AffiliateTier tier;
    if (const Json* level = json::find(object, {"level"}); level && level->is_number())
        tier.level = json::truncatedInteger(*level, "level");
    tier.rate = numberIfNumber(object, "rate").value_or(0);
    return tier;
}

Affiliate Affiliate::fromJson(const Json& object)
{
    const Json* stats = json::object(object, "stats");
    const Json* config = json::object(object, "config");

    Affiliate affiliate;
    affiliate.enrolled = json::boolean(object, {"enrolled", "activated"}, false);
    affiliate.affiliateId = json::optionalInteger(object, {"affiliateId"});
    affiliate.referralCode = json::optionalText(object, {"referral_code", "referralCode"});
    affiliate.referralLink = json::optionalText(object, {"referralLink"});
    if (!affiliate.referralLink && affiliate.referralCode) {
        // The code goes in as one encoded path segment: whatever the server sends, the link shared
        // stays a link to our own referral page.
        affiliate.referralLink = webSiteOrigin + QStringLiteral("/r/")
            + QString::fromLatin1(QUrl::toPercentEncoding(*affiliate.referralCode));
    }

    if (auto balance = numberIfNumber(object, "balance"))
        affiliate.balance = *balance;
    else
        affiliate.balance = firstCents({{stats, "availableBalanceCents"}, {&object, "balance_cents"}}).value_or(0);
    if (auto withdrawn = numberIfNumber(object, "withdrawn"))
        affiliate.withdrawn = *withdrawn;
    else
        affiliate.withdrawn = firstCents({{stats, "withdrawnCents"}}).value_or(0);

    affiliate.visitors = json::optionalInteger(object, {"visitors"});
    if (!affiliate.visitors && stats)
        affiliate.visitors = json::optionalInteger(*stats, {"visitors"});
    affiliate.currency = json::optionalText(object, {"currency"});
    affiliate.minWithdraw = json::optionalNumber(object, {"minWithdraw"});
    if (!affiliate.minWithdraw)
        affiliate.minWithdraw = firstCents({{config, "minWithdrawalCents"}, {&object, "withdraw_threshold_cents"}});
    affiliate.detailUnavailable = json::optionalBoolean(object, {"detailUnavailable"});

    std::optional<QString> since = json::optionalText(object, {"since"});
    if (!since)
        since = json::optionalText(object, {"date"});
    if (!since && stats)
        since = json::optionalText(*stats, {"since"});
    if (since)
        affiliate.since = parseBackendTimestamp(*since);

    for (const Json& row : json::objects(json::array(object, "tiers")))
        affiliate.tiers.push_back(AffiliateTier::fromJson(row));
    return affiliate;
}

AffiliateWithdrawResult AffiliateWithdrawResult::fromJson(const Json& object)
{
    return {json::optionalBoolean(object, {"requested"})};
}

const AffiliateHistory& AffiliateHistory::empty()
{
    static const AffiliateHistory history;
    return history;
}

}  // namespace korvel
