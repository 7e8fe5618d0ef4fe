#pragma once

#include "features/billing/data/payment_sheet.h"
#include "state/provider_container.h"

#include <QString>

#include <memory>
#include <optional>

namespace korvel {

// Gives the payment sheet the publishable key that the back end sends with each checkout session.
// One holder serves the whole run: a key applied by one checkout stays for the later ones.
class KorvelStripeInitializer final {
public:
    // The run's holder.
    [[nodiscard]] static KorvelStripeInitializer& shared();

    // Whether a key has been applied; start-up calls it once.
    bool init() const { return m_configured; }
    // Hands a new key to the sheet and starts applying its settings without waiting (a failure of
    // that is logged). Without a key, answers whether an earlier one is in place.
    bool applyKey(const std::shared_ptr<PaymentSheet>& sheet, const std::optional<QString>& key);

    [[nodiscard]] bool configured() const { return m_configured; }
    [[nodiscard]] const std::optional<QString>& appliedKey() const { return m_appliedKey; }

private:
    bool m_configured = false;
    std::optional<QString> m_appliedKey;
};

extern const Provider<std::shared_ptr<PaymentSheet>> paymentSheetProvider;
// The run's holder; tests put in their own.
extern const Provider<std::shared_ptr<KorvelStripeInitializer>> stripeInitializerProvider;

}  // namespace korvel
