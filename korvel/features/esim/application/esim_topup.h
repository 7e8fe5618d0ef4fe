#pragma once

#include "models/esim_models.h"

#include <QString>

#include <optional>

// What one top-up offer of an owned eSIM reads: its title, its data and days, its price.
namespace korvel {

// The plan code a purchase sends: the plan's own code, else its id.
[[nodiscard]] QString esimTopupPurchaseCode(const KorvelEsimPlan& plan);
// The plan's name, else "Top-up".
[[nodiscard]] QString esimTopupTitle(const KorvelEsimPlan& plan);
// "Unlimited", "2 GB", "1.5 GB", "500 MB"; none without an amount.
[[nodiscard]] std::optional<QString> esimTopupDataLabel(const KorvelEsimPlan& plan);
// The data and the days joined with " · ", "—" when neither is known.
[[nodiscard]] QString esimTopupSubtitle(const KorvelEsimPlan& plan);
// The back end's price text, else the cents as "$4.50" or "4.50 EUR"; none without a price.
[[nodiscard]] std::optional<QString> esimTopupPriceLabel(const KorvelEsimPlan& plan);

}  // namespace korvel
