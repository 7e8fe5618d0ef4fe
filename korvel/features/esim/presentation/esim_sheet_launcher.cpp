#include "features/esim/presentation/esim_sheet_launcher.h"

#include "gen/locale_settings.h"
#include "gen/translations.h"

namespace korvel {

EsimSheetLauncher::EsimSheetLauncher(ProviderContainer& container, QObject* receiver, std::function<void()> changed)
    : m_receiver(receiver)
{
    m_subscription = container.listen(
        esimCheckoutLauncherProvider,
        [this, receiver, changed = std::move(changed)](const std::shared_ptr<EsimCheckoutLauncher>& launcher) {
            if (m_launcher)
                QObject::disconnect(m_launcher.get(), nullptr, receiver, nullptr);
            m_launcher = launcher;
            QObject::connect(m_launcher.get(), &EsimCheckoutLauncher::changed, receiver, changed);
            changed();
        },
        {.fireImmediately = true});
}

EsimSheetLauncher::~EsimSheetLauncher()
{
    // The going sheet need not hear of its own reset.
    if (m_launcher) {
        QObject::disconnect(m_launcher.get(), nullptr, m_receiver, nullptr);
        m_launcher->reset();
    }
}

QString EsimSheetLauncher::failureText(const EsimSheetFailureTexts& own) const
{
    const auto* failure = std::get_if<EsimCheckoutLaunchFailure>(&m_launcher->state());
    if (!failure)
        return {};
    const auto& checkout = l10n::tr().checkout;
    switch (failure->reason) {
    case EsimCheckoutLaunchReason::signedOut:
        return own.signedOut;
    case EsimCheckoutLaunchReason::planUnavailable:
        return own.planUnavailable;
    case EsimCheckoutLaunchReason::notPriced:
        return checkout.esim.failure.notPriced();
    case EsimCheckoutLaunchReason::gatewayUnavailable:
        return own.gatewayUnavailable;
    case EsimCheckoutLaunchReason::transport:
        return checkout.failure.transport();
    case EsimCheckoutLaunchReason::launchFailed:
        return checkout.esim.failure.launchFailed();
    case EsimCheckoutLaunchReason::unknown:
        return checkout.failure.upstream();
    }
    return {};
}

bool EsimSheetLauncher::retryable() const
{
    const auto* failed = std::get_if<EsimCheckoutLaunchFailure>(&m_launcher->state());
    return failed && failed->reason >= EsimCheckoutLaunchReason::gatewayUnavailable;
}

}  // namespace korvel
