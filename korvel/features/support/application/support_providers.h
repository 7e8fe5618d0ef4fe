#pragma once

#include "api/service_client_providers.h"
#include "models/tickets_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace korvel {

// Opens tickets for the signed-in user.
class SupportController final {
public:
    explicit SupportController(Ref ref) : m_ref(std::move(ref)) {}

    // Opens a ticket and reloads the list; a failure reaches the caller and leaves the list alone.
    [[nodiscard]] QCoro::Task<SupportTicket> create(QString message, QString subject) const;

private:
    Ref m_ref;
};

// The user's tickets, kept for the run; recomputed on every session notification.
extern const AsyncProvider<SupportTicketList> ticketsListProvider;
// One ticket's thread by its id, kept for the run.
extern const AsyncProviderFamily<SupportTicketDetail, qint64> ticketDetailProvider;
extern const Provider<std::shared_ptr<SupportController>> supportControllerProvider;

}  // namespace korvel
