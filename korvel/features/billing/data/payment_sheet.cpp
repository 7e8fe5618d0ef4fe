#include "features/billing/data/payment_sheet.h"

namespace korvel {

namespace {

PaymentSheetException unavailable()
{
    return PaymentSheetException(PaymentSheetException::Code::failed,
                                 "the card payment sheet has no native side on this desktop");
}

}  // namespace

void DesktopPaymentSheet::setPublishableKey(const QString& key)
{
    m_publishableKey = key;
}

QCoro::Task<> DesktopPaymentSheet::applySettings()
{
    throw unavailable();
    co_return;
}

QCoro::Task<> DesktopPaymentSheet::initPaymentSheet(PaymentSheetParams)
{
    throw unavailable();
    co_return;
}

QCoro::Task<> DesktopPaymentSheet::presentPaymentSheet()
{
    throw unavailable();
    co_return;
}

}  // namespace korvel
