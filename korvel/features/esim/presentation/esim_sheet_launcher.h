#pragma once

#include "features/esim/application/esim_checkout_launcher.h"
#include "state/provider_container.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

// The failure texts that depend on what a sheet sells.
struct EsimSheetFailureTexts {
    QString signedOut;
    QString planUnavailable;
    QString gatewayUnavailable;
};

// A purchase sheet's hold on the checkout launcher: keeps it alive while the sheet lives, calls
// `changed` on `receiver` when its state moves, and resets it when the sheet goes (a run still
// going on is not cancelled; the next sheet starts idle).
class EsimSheetLauncher final {
public:
    EsimSheetLauncher(ProviderContainer& container, QObject* receiver, std::function<void()> changed);
    ~EsimSheetLauncher();
    EsimSheetLauncher(const EsimSheetLauncher&) = delete;
    EsimSheetLauncher& operator=(const EsimSheetLauncher&) = delete;

    [[nodiscard]] EsimCheckoutLauncher& launcher() const { return *m_launcher; }
    // The state's index: idle, creating, failure, redirected.
    [[nodiscard]] int step() const { return int(m_launcher->state().index()); }
    // The failure's text, empty unless the launch failed.
    [[nodiscard]] QString failureText(const EsimSheetFailureTexts& own) const;
    // Failures past the plan's own (gateway, transport, launch, unknown) may go better next time.
    [[nodiscard]] bool retryable() const;

private:
    QObject* m_receiver;
    std::shared_ptr<EsimCheckoutLauncher> m_launcher;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
