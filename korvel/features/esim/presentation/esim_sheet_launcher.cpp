#include "features/esim/presentation/esim_sheet_launcher.h"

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

const EsimCheckoutLaunchFailure* EsimSheetLauncher::failure() const
{
    return std::get_if<EsimCheckoutLaunchFailure>(&m_launcher->state());
}

bool EsimSheetLauncher::retryable() const
{
    const auto* failed = failure();
    return failed && failed->reason >= EsimCheckoutLaunchReason::gatewayUnavailable;
}

}  // namespace korvel
