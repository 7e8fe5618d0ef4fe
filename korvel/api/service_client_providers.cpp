/*
 * Defines the service clients' providers as placeholders whose factories throw UnimplementedError
 * when they run. One template makes them all, so an override is what supplies a real client.
 */
#include "api/service_client_providers.h"

#include "api/shared_providers.h"

namespace korvel {
namespace {

// A client provider that start-up must override; `base` names the base URL it is built on.
template<typename Client>
Provider<std::shared_ptr<Client>> clientProvider(const char* name, const char* base)
{
    // Both texts are built here and the message is captured by value, because the factory runs
    // after this function has returned. The drive client's message reads "override
    // driveClientProvider in main with the prod base URL".
    const QString providerName = QLatin1String(name);
    const std::string message = std::string("override ") + name + " in main with the " + base + " base URL";
    // The lambda states its return type because its body only throws, and the deduced type would
    // be void.
    return Provider<std::shared_ptr<Client>>(
        providerName, [message](Ref) -> std::shared_ptr<Client> { throw UnimplementedError(message); });
}

}  // namespace

const Provider<std::shared_ptr<EsimClient>> esimClientProvider =
    clientProvider<EsimClient>("esimClientProvider", "prod");
// The base label goes only into the message and selects no URL.
const Provider<std::shared_ptr<TicketsClient>> ticketsClientProvider =
    clientProvider<TicketsClient>("ticketsClientProvider", "customer-panel BFF");
const Provider<std::shared_ptr<AffiliateClient>> affiliateClientProvider =
    clientProvider<AffiliateClient>("affiliateClientProvider", "prod");
const Provider<std::shared_ptr<DriveClient>> driveClientProvider =
    clientProvider<DriveClient>("driveClientProvider", "prod");
const Provider<std::shared_ptr<AgentClient>> agentClientProvider =
    clientProvider<AgentClient>("agentClientProvider", "prod");
const Provider<std::shared_ptr<VaultClient>> vaultClientProvider =
    clientProvider<VaultClient>("vaultClientProvider", "prod");
const Provider<std::shared_ptr<MailClient>> mailClientProvider =
    clientProvider<MailClient>("mailClientProvider", "prod");

}  // namespace korvel
