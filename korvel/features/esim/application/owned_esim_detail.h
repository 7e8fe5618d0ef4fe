#pragma once

#include "errors.h"
#include "features/esim/data/esim_market_plan.h"
#include "models/esim_models.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>

#include <exception>
#include <optional>

// What the live detail of an owned eSIM shows, worked out from the back end's loose record.
namespace korvel {

// The page title: country, single country, region, plan name, "korvel-<id>", masked ICCID.
// A record's optional text, trimmed; empty when it has none.
[[nodiscard]] QString optionalTextTrimmed(const std::optional<QString>& text);

[[nodiscard]] QString esimHeaderTitle(const KorvelEsim& esim);
// The header card's name; never an id or the ICCID.
[[nodiscard]] QString esimHeaderName(const KorvelEsim& esim);
[[nodiscard]] bool isActiveEsim(const KorvelEsim& esim);
[[nodiscard]] bool isInstallableEsim(const KorvelEsim& esim);
// The catalogue plan of the same country, data and validity; top-up plans are skipped.
[[nodiscard]] std::optional<EsimMarketPlan> matchEsimPlan(const KorvelEsimCatalog* catalog, const KorvelEsim& esim);
// The owned card and the live detail word some states differently; the rules are the same.
enum class EsimActivationWording { ownedCard, liveDetail };
// The state in words: active, used up, expired, failed, refunded, suspended, else not yet active.
[[nodiscard]] QString esimActivationLabel(const KorvelEsim& esim, EsimActivationWording wording);
// Whole days from `now` to the expiry, truncated toward zero; none without a readable time.
[[nodiscard]] std::optional<qint64> esimWholeDaysUntil(const std::optional<QString>& expiresAt, const QDateTime& now,
                                                       const QTimeZone& zone);
// "expires in 3 days" and the like; a time without a zone is read in `zone`.
[[nodiscard]] std::optional<QString> esimExpiresLabel(const std::optional<QString>& expiresAt, bool expired,
                                                      const QDateTime& now, const QTimeZone& zone);
// "1.5 GB", "512 MB", "—".
[[nodiscard]] QString esimMbText(std::optional<double> mb);
// The days of a plan name such as "Japan 7 Days 3GB".
[[nodiscard]] std::optional<int> esimValidityDays(const std::optional<QString>& planName);
[[nodiscard]] QString esimNetworkText(const std::optional<EsimMarketPlan>& plan);

// The usage the status card shows, with the percentage held to 0…100.
struct EsimUsageBar {
    double used = 0;
    double total = 0;
    double percent = 0;
};
[[nodiscard]] EsimUsageBar esimUsageBar(const KorvelEsimUsage& usage);
// The status card's detail line: usage or data label, then the expiry.
[[nodiscard]] QString esimStatusDetail(const KorvelEsim& esim, const std::optional<KorvelEsimUsage>& usage,
                                       const QDateTime& now, const QTimeZone& zone);

// The notice a failed detail load shows.
enum class EsimDetailNotice { signedOut, notFound, retryAfter, connection };
[[nodiscard]] EsimDetailNotice esimDetailNotice(const std::exception_ptr& error);
// The notice's title; its message depends on the screen.
[[nodiscard]] QString esimDetailNoticeTitle(const std::exception_ptr& error);
// The seconds of a 429's "retry in 45s"; 30 without a readable number.
[[nodiscard]] int esimRetryAfterSeconds(const Problem& problem);

// The identity-check page to open: only an https URL with a host, anything else is no link.
[[nodiscard]] std::optional<QUrl> esimKycLink(const std::optional<QString>& kycUrl);

}  // namespace korvel
