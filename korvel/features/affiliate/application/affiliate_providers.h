#pragma once

#include "api/service_client_providers.h"
#include "models/affiliate_models.h"
#include "state/provider_container.h"

#include <QCoroTask>

#include <functional>

namespace korvel {

using AffiliateWithdraw = std::function<QCoro::Task<AffiliateWithdrawResult>(double amount)>;
using AffiliateActivate = std::function<QCoro::Task<Affiliate>()>;

// The programme state of the signed-in user; signed out, the not-enrolled state without a call.
// Released when no screen watches it.
extern const AsyncProvider<Affiliate> affiliateProvider;
// The referral history: always the empty one, once a session is found. Released when unwatched.
extern const AsyncProvider<AffiliateHistory> affiliateHistoryProvider;
// Requests a withdrawal of `amount` as it is; invalidates nothing (the screens do).
extern const Provider<AffiliateWithdraw> affiliateWithdrawProvider;
// Opts the user in; invalidates nothing (the screens do).
extern const Provider<AffiliateActivate> affiliateActivateProvider;

}  // namespace korvel
