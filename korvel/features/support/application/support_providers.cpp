#include "features/support/application/support_providers.h"

#include "features/auth/application/auth_providers.h"

#include <functional>

namespace korvel {

QCoro::Task<SupportTicket> SupportController::create(QString message, QString subject) const
{
    const std::shared_ptr<TicketsClient> client = m_ref.read(ticketsClientProvider);
    std::function<QCoro::Task<SupportTicket>(QString)> call = [client, message, subject](QString accessToken) {
        return client->create(std::move(accessToken), message, subject);
    };
    auto creating = withAutoRefresh<SupportTicket>(m_ref, std::move(call));
    const SupportTicket created = co_await std::move(creating);
    m_ref.invalidate(ticketsListProvider);
    co_return created;
}

const AsyncProvider<SupportTicketList> ticketsListProvider{
    QStringLiteral("ticketsListProvider"), [](Ref ref) -> QCoro::Task<SupportTicketList> {
        ref.watch(magicLinkSessionProvider);
        const std::shared_ptr<TicketsClient> client = ref.watch(ticketsClientProvider);
        std::function<QCoro::Task<SupportTicketList>(QString)> call = [client](QString accessToken) {
            return client->list(std::move(accessToken));
        };
        auto listing = withAutoRefresh<SupportTicketList>(std::move(ref), std::move(call));
        co_return co_await std::move(listing);
    }};

const AsyncProviderFamily<SupportTicketDetail, qint64> ticketDetailProvider{
    QStringLiteral("ticketDetailProvider"), [](Ref ref, qint64 id) -> QCoro::Task<SupportTicketDetail> {
        ref.watch(magicLinkSessionProvider);
        const std::shared_ptr<TicketsClient> client = ref.watch(ticketsClientProvider);
        std::function<QCoro::Task<SupportTicketDetail>(QString)> call = [client, id](QString accessToken) {
            return client->detail(std::move(accessToken), id);
        };
        auto loading = withAutoRefresh<SupportTicketDetail>(std::move(ref), std::move(call));
        co_return co_await std::move(loading);
    }};

const Provider<std::shared_ptr<SupportController>> supportControllerProvider{
    QStringLiteral("supportControllerProvider"),
    [](Ref ref) { return std::make_shared<SupportController>(std::move(ref)); }};

}  // namespace korvel
