#pragma once

#include "affiliate_client.h"
#include "agent_client.h"
#include "drive_client.h"
#include "esim_client.h"
#include "mail_client.h"
#include "state/provider_container.h"
#include "tickets_client.h"
#include "vault_client.h"

#include <memory>

// The service clients of the eSIM marketplace, the personal services and support; start-up puts
// in the real ones, and reading one it did not put in fails with a message that names it.
namespace korvel {

extern const Provider<std::shared_ptr<EsimClient>> esimClientProvider;
extern const Provider<std::shared_ptr<TicketsClient>> ticketsClientProvider;
extern const Provider<std::shared_ptr<AffiliateClient>> affiliateClientProvider;
extern const Provider<std::shared_ptr<DriveClient>> driveClientProvider;
extern const Provider<std::shared_ptr<AgentClient>> agentClientProvider;
extern const Provider<std::shared_ptr<VaultClient>> vaultClientProvider;
extern const Provider<std::shared_ptr<MailClient>> mailClientProvider;

}  // namespace korvel
