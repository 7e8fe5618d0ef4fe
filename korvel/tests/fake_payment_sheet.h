/*
 * Replaces the payment sheet in tests: it records the keys, settings calls, parameters and
 * presentations it receives, and `presentPaymentSheet()` ends as `outcome` says.
 */
#pragma once

#include "features/billing/data/payment_sheet.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace korvel::testing {

// A payment sheet whose outcome the test chooses; with `presentable` off it cannot present, as
// the desktop's own sheet cannot.
class FakePaymentSheet final : public PaymentSheet {
public:
    enum class Outcome { paid, cancelled, failed, otherError };

    // `presentable` changes only this answer; `presentPaymentSheet()` does not look at it.
    bool canPresent() const override { return presentable; }
    void setPublishableKey(const QString& key) override { keys.append(key); }
    QCoro::Task<> applySettings() override
    {
        ++settingsApplied;
        co_return;
    }
    QCoro::Task<> initPaymentSheet(PaymentSheetParams given) override
    {
        params = given;
        co_return;
    }
    QCoro::Task<> presentPaymentSheet() override
    {
        // Counted before the outcome applies, so cancelled and failed attempts count too.
        ++presented;
        switch (outcome) {
        case Outcome::paid:
            break;
        case Outcome::cancelled:
            throw PaymentSheetException(PaymentSheetException::Code::cancelled, "cancelled");
        case Outcome::failed:
            throw PaymentSheetException(PaymentSheetException::Code::failed, "declined");
        // An exception of another type, for callers that treat `PaymentSheetException` apart.
        case Outcome::otherError:
            throw std::runtime_error("boom");
        }
        // Makes this a coroutine, so the exceptions above reach whoever awaits the task.
        co_return;
    }

    bool presentable = true;
    Outcome outcome = Outcome::paid;
    QStringList keys;
    int settingsApplied = 0;
    int presented = 0;
    // Empty until `initPaymentSheet()` runs; a later call replaces it.
    std::optional<PaymentSheetParams> params;
};

}  // namespace korvel::testing
