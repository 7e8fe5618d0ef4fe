#include "features/esim/presentation/esim_topup_sheet_model.h"

#include "features/esim/application/esim_topup.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"

namespace korvel {

EsimTopupSheetModel::EsimTopupSheetModel(ProviderContainer& container, QString iccid, KorvelEsimPlan plan,
                                         QObject* parent)
    : QObject(parent), m_iccid(std::move(iccid)), m_plan(std::move(plan)),
      m_launch(container, this, [this] { emit changed(); })
{
}

QString EsimTopupSheetModel::failureText() const
{
    const auto& checkout = l10n::tr().checkout;
    return m_launch.failureText({checkout.topup.failure.signedOut(), checkout.topup.failure.notPurchasable(),
                                 checkout.failure.cardPaymentsUnavailable()});
}

QString EsimTopupSheetModel::title() const
{
    if (m_plan.name && !m_plan.name->isEmpty())
        return *m_plan.name;
    return l10n::tr().checkout.topup.fallbackTitle();
}

bool EsimTopupSheetModel::pricePending() const
{
    return !m_plan.priceDisplay || m_plan.priceDisplay->isEmpty();
}

QString EsimTopupSheetModel::price() const
{
    return pricePending() ? l10n::tr().checkout.esim.pricePending() : *m_plan.priceDisplay;
}

void EsimTopupSheetModel::buy()
{
    QCoro::connect(m_launch.launcher().topup(m_iccid, esimTopupPurchaseCode(m_plan)), this, [] {});
}

void EsimTopupSheetModel::retry()
{
    m_launch.launcher().reset();
}

}  // namespace korvel
