/*
 * Builds the texts that describe a top-up plan and picks the code to buy it with. Each label takes
 * the first usable field and falls back from there, and the subtitle joins the data amount with
 * the validity. The data and price labels give no value when the plan lacks the figures.
 */
#include "features/esim/application/esim_topup.h"

#include "gen/locale_settings.h"
#include "gen/translations.h"

#include <QStringList>

#include <cmath>

namespace korvel {

QString esimTopupPurchaseCode(const KorvelEsimPlan& plan)
{
    return plan.planCode.value_or(plan.id);
}

QString esimTopupTitle(const KorvelEsimPlan& plan)
{
    if (plan.name && !plan.name->isEmpty())
        return *plan.name;
    return l10n::tr().esim.topup.fallbackTitle();
}

std::optional<QString> esimTopupDataLabel(const KorvelEsimPlan& plan)
{
    const auto& texts = l10n::tr().esim;
    if (plan.unlimited)
        return texts.topup.unlimited();
    if (!plan.dataMb)
        return std::nullopt;
    const double mb = *plan.dataMb;
    // A gigabyte counts as 1024 MB, with a decimal only when needed: 2048 gives "2", 1536 gives
    // "1.5", and 500 stays in megabytes.
    if (mb >= 1024) {
        const bool whole = std::fmod(mb, 1024.0) == 0;
        return texts.units.gb(QString::number(mb / 1024.0, 'f', whole ? 0 : 1));
    }
    return texts.units.mb(QString::number(mb, 'f', 0));
}

QString esimTopupSubtitle(const KorvelEsimPlan& plan)
{
    QStringList parts;
    // An amount keeps its unit after it beside a right-to-left word too.
    if (const std::optional<QString> data = esimTopupDataLabel(plan); data && !data->isEmpty())
        parts.append(plan.unlimited ? *data : l10n::isolatedLeftToRight(*data));
    // A validity of zero days is left out like a missing one.
    if (plan.validityDays && *plan.validityDays > 0)
        parts.append(l10n::tr().esim.topup.daysShort(int(*plan.validityDays)));
    // With neither part the subtitle is a dash, so it is never empty.
    return parts.isEmpty() ? QStringLiteral("\u2014") : parts.join(QStringLiteral(" \u00b7 "));
}

std::optional<QString> esimTopupPriceLabel(const KorvelEsimPlan& plan)
{
    if (plan.priceDisplay && !plan.priceDisplay->isEmpty())
        return *plan.priceDisplay;
    if (!plan.priceCents)
        return std::nullopt;
    // 1250 cents become "12.50", shown as "$12.50" for USD and "12.50 EUR" for "eur". A missing
    // currency counts as USD.
    const QString amount = QString::number(double(*plan.priceCents) / 100.0, 'f', 2);
    const QString currency = plan.currency.value_or(QStringLiteral("USD")).toUpper();
    if (currency == QLatin1String("USD"))
        return QStringLiteral("$") + amount;
    return amount + QLatin1Char(' ') + currency;
}

}  // namespace korvel
