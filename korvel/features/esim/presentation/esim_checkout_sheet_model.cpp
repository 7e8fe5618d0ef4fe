/*
 * Backs the checkout sheet for one plan, held as a copy from construction on. Texts are worked out
 * from that plan and the current translations at each call, while buying and retrying go to the
 * launcher inside m_launch, whose callback emits changed().
 */
#include "features/esim/presentation/esim_checkout_sheet_model.h"

#include "features/esim/application/esim_browse.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"

namespace korvel {

EsimCheckoutSheetModel::EsimCheckoutSheetModel(ProviderContainer& container, Router& router, EsimMarketPlan plan,
                                               QObject* parent)
    : QObject(parent), m_router(router), m_plan(std::move(plan)), m_launch(container, this, [this] { emit changed(); })
{
}

QString EsimCheckoutSheetModel::failureText() const
{
    const auto& failure = l10n::tr().checkout.esim.failure;
    return m_launch.failureText({failure.signedOut(), failure.planUnavailable(), failure.gatewayUnavailable()});
}

QString EsimCheckoutSheetModel::meta() const
{
    // Zero days means the validity is unknown, so the data label stands alone.
    if (m_plan.validityDays < 1)
        return m_plan.dataLabel;
    return l10n::tr().checkout.esim.planMeta(m_plan.dataLabel, m_plan.validityDays);
}

bool EsimCheckoutSheetModel::pricePending() const
{
    // priceUsd is not consulted, so a plan priced only in whole dollars counts as pending.
    return !m_plan.priceLabel && !m_plan.priceCents;
}

QString EsimCheckoutSheetModel::price() const
{
    if (pricePending())
        return l10n::tr().checkout.esim.pricePending();
    return esimPlanPrice(m_plan);
}

void EsimCheckoutSheetModel::buy()
{
    if (!purchasable())
        return;
    // The empty continuation discards the result.
    QCoro::connect(m_launch.launcher().buyNew(m_plan.purchaseCode()), this, [] {});
}

void EsimCheckoutSheetModel::retry()
{
    m_launch.launcher().reset();
}

void EsimCheckoutSheetModel::viewMine()
{
    m_router.go(QStringLiteral("/esim"));
}

}  // namespace korvel
