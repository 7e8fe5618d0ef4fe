#pragma once

#include "http_client.h"
#include "models/affiliate_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace korvel {

// The referral programme at "/me/affiliate". Problem-document errors; 30 seconds per call.
// Answers are read from their "data" object when they have one.
class AffiliateClient final {
public:
    AffiliateClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<Affiliate> getAffiliate(QString accessToken) const;
    [[nodiscard]] QCoro::Task<Affiliate> activate(QString accessToken) const;
    // `amount` in currency units, sent unchanged.
    [[nodiscard]] QCoro::Task<AffiliateWithdrawResult> withdraw(QString accessToken, double amount) const;
    // No endpoint serves the history: always the empty one, without a request.
    [[nodiscard]] const AffiliateHistory& getHistory() const { return AffiliateHistory::empty(); }

private:
    ServiceRequester m_api;
};

}  // namespace korvel
