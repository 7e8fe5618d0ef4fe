#include "features/affiliate/application/affiliate_providers.h"

#include "features/auth/application/auth_providers.h"

namespace korvel {
namespace {

// Coroutines are free functions taking their inputs by value: a lambda coroutine's captures die
// with the closure, which callers may drop while the call runs.
QCoro::Task<AffiliateHistory> history(std::shared_ptr<AffiliateClient> client)
{
    co_return client->getHistory();
}

QCoro::Task<AffiliateWithdrawResult> withdraw(Ref ref, double amount)
{
    const std::shared_ptr<AffiliateClient> client = ref.read(affiliateClientProvider);
    std::function<QCoro::Task<AffiliateWithdrawResult>(QString)> call = [client, amount](QString accessToken) {
        return client->withdraw(std::move(accessToken), amount);
    };
    auto withdrawing = withAutoRefresh<AffiliateWithdrawResult>(std::move(ref), std::move(call));
    co_return co_await std::move(withdrawing);
}

QCoro::Task<Affiliate> activate(Ref ref)
{
    const std::shared_ptr<AffiliateClient> client = ref.read(affiliateClientProvider);
    std::function<QCoro::Task<Affiliate>(QString)> call = [client](QString accessToken) {
        return client->activate(std::move(accessToken));
    };
    auto activating = withAutoRefresh<Affiliate>(std::move(ref), std::move(call));
    co_return co_await std::move(activating);
}

}  // namespace

const AsyncProvider<Affiliate> affiliateProvider{
    QStringLiteral("affiliateProvider"),
    [](Ref ref) -> QCoro::Task<Affiliate> {
        const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
        if (!session->bundle())
            co_return Affiliate{};
        const std::shared_ptr<AffiliateClient> client = ref.watch(affiliateClientProvider);
        std::function<QCoro::Task<Affiliate>(QString)> call = [client](QString accessToken) {
            return client->getAffiliate(std::move(accessToken));
        };
        auto loading = withAutoRefresh<Affiliate>(std::move(ref), std::move(call));
        co_return co_await std::move(loading);
    },
    Lifetime::AutoDispose};

const AsyncProvider<AffiliateHistory> affiliateHistoryProvider{
    QStringLiteral("affiliateHistoryProvider"),
    [](Ref ref) -> QCoro::Task<AffiliateHistory> {
        const std::shared_ptr<MagicLinkSession> session = ref.watch(magicLinkSessionProvider);
        if (!session->bundle())
            co_return AffiliateHistory::empty();
        const std::shared_ptr<AffiliateClient> client = ref.watch(affiliateClientProvider);
        std::function<QCoro::Task<AffiliateHistory>(QString)> call = [client](QString) { return history(client); };
        auto loading = withAutoRefresh<AffiliateHistory>(std::move(ref), std::move(call));
        co_return co_await std::move(loading);
    },
    Lifetime::AutoDispose};

const Provider<AffiliateWithdraw> affiliateWithdrawProvider{
    QStringLiteral("affiliateWithdrawProvider"),
    [](Ref ref) -> AffiliateWithdraw { return [ref](double amount) { return withdraw(ref, amount); }; }};

const Provider<AffiliateActivate> affiliateActivateProvider{
    QStringLiteral("affiliateActivateProvider"),
    [](Ref ref) -> AffiliateActivate { return [ref] { return activate(ref); }; }};

}  // namespace korvel
