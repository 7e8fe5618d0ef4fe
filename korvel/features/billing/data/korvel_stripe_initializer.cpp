#include "features/billing/data/korvel_stripe_initializer.h"

#include "uncaught_errors.h"

#include <QLoggingCategory>

namespace korvel {

Q_LOGGING_CATEGORY(lcBilling, "korvel.billing")

namespace {

// Nobody waits for the settings; their failure is logged here rather than left to the
// process-wide handlers. The key never reaches the log.
QCoro::Task<> applySettingsLogged(std::shared_ptr<PaymentSheet> sheet)
{
    try {
        auto applying = sheet->applySettings();
        co_await std::move(applying);
    } catch (const std::exception& e) {
        qCWarning(lcBilling, "payment sheet settings failed (%s): %s",
                  qPrintable(errorTypeName(std::current_exception())), e.what());
    } catch (...) {
        qCWarning(lcBilling, "payment sheet settings failed");
    }
}

}  // namespace

KorvelStripeInitializer& KorvelStripeInitializer::shared()
{
    static KorvelStripeInitializer holder;
    return holder;
}

bool KorvelStripeInitializer::applyKey(const std::shared_ptr<PaymentSheet>& sheet, const std::optional<QString>& key)
{
    if (!key || key->isEmpty())
        return m_configured;
    if (key == m_appliedKey)
        return true;
    sheet->setPublishableKey(*key);
    static_cast<void>(applySettingsLogged(sheet));
    m_appliedKey = key;
    m_configured = true;
    return true;
}

const Provider<std::shared_ptr<PaymentSheet>> paymentSheetProvider{
    QStringLiteral("paymentSheetProvider"),
    [](Ref) -> std::shared_ptr<PaymentSheet> { return std::make_shared<DesktopPaymentSheet>(); }};

const Provider<std::shared_ptr<KorvelStripeInitializer>> stripeInitializerProvider{
    QStringLiteral("stripeInitializerProvider"), [](Ref) {
        return std::shared_ptr<KorvelStripeInitializer>(std::shared_ptr<void>(), &KorvelStripeInitializer::shared());
    }};

}  // namespace korvel
