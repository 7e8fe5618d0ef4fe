#pragma once

#include "util/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace korvel {

struct AffiliateTier {
    qint64 level = 0;
    double rate = 0;  // a fraction: 0.2 is 20 %

    // "20%", "12.5%"; one decimal whenever rate × 100 is not whole in floating point ("7.0%").
    [[nodiscard]] QString percentLabel() const;
    [[nodiscard]] static AffiliateTier fromJson(const Json& object);
};

// The user's referral programme state. Accepts snake and camel case, amounts in units or cents,
// and nested "stats" and "config" objects; typed members of the wrong JSON type throw
// DataFormatError.
struct Affiliate {
    // Where referral links point when the answer carries none.
    static inline const QString webSiteOrigin = QStringLiteral("https://korvel.app");

    bool enrolled = false;
    std::optional<qint64> affiliateId;
    std::optional<QString> referralCode;
    std::optional<QString> referralLink;
    double balance = 0;    // currency units
    double withdrawn = 0;  // currency units
    std::optional<qint64> visitors;
    std::optional<QString> currency;
    std::optional<double> minWithdraw;  // currency units
    std::optional<bool> detailUnavailable;
    std::optional<QDateTime> since;
    std::vector<AffiliateTier> tiers;

    [[nodiscard]] static Affiliate fromJson(const Json& object);
};

struct AffiliateWithdrawResult {
    std::optional<bool> requested;

    [[nodiscard]] static AffiliateWithdrawResult fromJson(const Json& object);
};

// The referral history; no endpoint serves it, so the only value is the empty one.
struct AffiliateHistory {
    bool available = false;
    qint64 referralCount = 0;
    qint64 activeReferralCount = 0;
    qint64 signupCount = 0;
    qint64 payoutCount = 0;
    std::optional<double> lifetimeEarnings;
    std::vector<Json> referrals;
    std::vector<Json> activity;

    [[nodiscard]] static const AffiliateHistory& empty();
};

}  // namespace korvel
