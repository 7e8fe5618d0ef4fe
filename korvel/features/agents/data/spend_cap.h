#pragma once

#include <QString>

#include <optional>

namespace korvel {

// The largest monthly spending cap an agent can be given, in whole US dollars.
inline constexpr qint64 kMaxSpendCapDollars = 1'000'000;

// The cap typed into the creation dialog, in cents: the text trimmed must be a whole number of
// dollars (decimal digits, optionally signed) from 0 to kMaxSpendCapDollars. Anything else,
// an empty text and a number too large to convert included, is none.
[[nodiscard]] std::optional<qint64> spendCapCents(const QString& typed);

// Cents as whole dollars, rounded to the nearest dollar with halves upward (1250 gives 13).
[[nodiscard]] qint64 roundedDollars(qint64 cents);

}  // namespace korvel
