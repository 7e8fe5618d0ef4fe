#include "features/esim/presentation/esim_checkout_sheet_model.h"

#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"

namespace korvel {

EsimCheckoutSheetModel::EsimCheckoutSheetModel(ProviderContainer& container, Router& router, EsimMarketPlan plan,
                                               QObject* parent)
    : QObject(parent), m_router(router), m_plan(std::move(plan))
{
    m_subscription = container.listen(esimCheckoutLauncherProvider,
                                      [this](const std::shared_ptr<EsimCheckoutLauncher>& launcher) {
                                          if (m_launcher)
                                              disconnect(m_launcher.get(), nullptr, this, nullptr);
                                          m_launcher = launcher;
                                          connect(m_launcher.get(), &EsimCheckoutLauncher::changed, this,
                                                  &EsimCheckoutSheetModel::changed);
                                          emit changed();
                                      },
                                      {.fireImmediately = true});
}

EsimCheckoutSheetModel::~EsimCheckoutSheetModel()
{
    // A run still going on is not cancelled; the next sheet starts idle.
    if (m_launcher)
        m_launcher->reset();
}

int EsimCheckoutSheetModel::step() const
{
    return int(m_launcher->state().index());
}

QString EsimCheckoutSheetModel::failureText() const
{
    const auto* failure = std::get_if<EsimCheckoutLaunchFailure>(&m_launcher->state());
    if (!failure)
        return {};
    const auto& checkout = l10n::tr().checkout;
    switch (failure->reason) {
    case EsimCheckoutLaunchReason::signedOut:
        return checkout.esim.failure.signedOut();
    case EsimCheckoutLaunchReason::planUnavailable:
        return checkout.esim.failure.planUnavailable();
    case EsimCheckoutLaunchReason::notPriced:
        return checkout.esim.failure.notPriced();
    case EsimCheckoutLaunchReason::gatewayUnavailable:
        return checkout.esim.failure.gatewayUnavailable();
    case EsimCheckoutLaunchReason::transport:
        return checkout.failure.transport();
    case EsimCheckoutLaunchReason::launchFailed:
        return checkout.esim.failure.launchFailed();
    case EsimCheckoutLaunchReason::unknown:
        return checkout.failure.upstream();
    }
    return {};
}

bool EsimCheckoutSheetModel::retryable() const
{
    const auto* failure = std::get_if<EsimCheckoutLaunchFailure>(&m_launcher->state());
    return failure && failure->reason >= EsimCheckoutLaunchReason::gatewayUnavailable;
}

QString EsimCheckoutSheetModel::meta() const
{
    if (m_plan.validityDays < 1)
        return m_plan.dataLabel;
    return l10n::tr().checkout.esim.planMeta(m_plan.dataLabel, m_plan.validityDays);
}

bool EsimCheckoutSheetModel::pricePending() const
{
    return !m_plan.priceLabel && !m_plan.priceCents;
}

QString EsimCheckoutSheetModel::price() const
{
    if (pricePending())
        return l10n::tr().checkout.esim.pricePending();
    return m_plan.priceLabel.value_or(QStringLiteral("$") + QString::number(m_plan.priceUsd));
}

void EsimCheckoutSheetModel::buy()
{
    if (!purchasable())
        return;
    QCoro::connect(m_launcher->buyNew(m_plan.purchaseCode()), this, [] {});
}

void EsimCheckoutSheetModel::retry()
{
    m_launcher->reset();
}

void EsimCheckoutSheetModel::viewMine()
{
    m_router.go(QStringLiteral("/esim"));
}

}  // namespace korvel
