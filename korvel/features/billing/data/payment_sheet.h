#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>

namespace korvel {

enum class PaymentSheetStyle { system, light, dark };

struct PaymentSheetParams {
    bool customFlow = false;
    QString paymentIntentClientSecret;
    QString merchantDisplayName;
    PaymentSheetStyle style = PaymentSheetStyle::system;
    bool allowsDelayedPaymentMethods = false;
};

// A failure of the payment provider's sheet; `cancelled` when the user closed it without paying.
class PaymentSheetException final : public std::runtime_error {
public:
    enum class Code { cancelled, failed };
    PaymentSheetException(Code code, const std::string& message) : std::runtime_error(message), m_code(code) {}
    [[nodiscard]] Code code() const { return m_code; }

private:
    Code m_code;
};

// The card payment sheet of the outside payment provider, which takes its publishable key at run
// time. Presenting completes once the user has paid.
class PaymentSheet {
public:
    virtual ~PaymentSheet() = default;
    // Whether this platform can show the sheet at all; asked before anything is bought, so that no
    // order is created that could never be paid.
    [[nodiscard]] virtual bool canPresent() const = 0;
    virtual void setPublishableKey(const QString& key) = 0;
    virtual QCoro::Task<> applySettings() = 0;
    virtual QCoro::Task<> initPaymentSheet(PaymentSheetParams params) = 0;
    virtual QCoro::Task<> presentPaymentSheet() = 0;
};

// The desktop has no native payment sheet: it cannot present, and every step but taking the key
// fails.
class DesktopPaymentSheet final : public PaymentSheet {
public:
    [[nodiscard]] bool canPresent() const override { return false; }
    void setPublishableKey(const QString& key) override;
    QCoro::Task<> applySettings() override;
    QCoro::Task<> initPaymentSheet(PaymentSheetParams params) override;
    QCoro::Task<> presentPaymentSheet() override;

private:
    QString m_publishableKey;
};

}  // namespace korvel
