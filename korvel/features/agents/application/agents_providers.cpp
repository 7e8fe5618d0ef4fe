#include "features/agents/application/agents_providers.h"

#include "api/service_client_providers.h"
#include "features/auth/application/auth_providers.h"

#include <functional>

namespace korvel {

namespace {

QCoro::Task<QList<Agent>> loadAgents(Ref ref)
{
    if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
        co_return QList<Agent>{};
    const std::shared_ptr<AgentClient> client = ref.watch(agentClientProvider);
    std::function<QCoro::Task<std::vector<Agent>>(QString)> call = [client](QString accessToken) {
        return client->list(std::move(accessToken));
    };
    auto listing = withAutoRefresh<std::vector<Agent>>(std::move(ref), std::move(call));
    const std::vector<Agent> agents = co_await std::move(listing);
    co_return QList<Agent>(agents.begin(), agents.end());
}

}  // namespace

QCoro::Task<Agent> AgentActions::create(QString name, QStringList scopes, qint64 spendCapCents) const
{
    const std::shared_ptr<AgentClient> client = m_ref.read(agentClientProvider);
    std::function<QCoro::Task<Agent>(QString)> call = [client, name, scopes, spendCapCents](QString accessToken) {
        return client->create(std::move(accessToken), name, scopes, spendCapCents);
    };
    auto creating = withAutoRefresh<Agent>(m_ref, std::move(call));
    co_return co_await std::move(creating);
}

QCoro::Task<> AgentActions::setActive(qint64 id, bool active) const
{
    const std::shared_ptr<AgentClient> client = m_ref.read(agentClientProvider);
    std::function<QCoro::Task<Agent>(QString)> call = [client, id, active](QString accessToken) {
        return client->update(std::move(accessToken), id, active);
    };
    auto updating = withAutoRefresh<Agent>(m_ref, std::move(call));
    static_cast<void>(co_await std::move(updating));
}

QCoro::Task<> AgentActions::remove(qint64 id) const
{
    const std::shared_ptr<AgentClient> client = m_ref.read(agentClientProvider);
    // The refresh wrapper carries a value; the deletion has none of its own.
    std::function<QCoro::Task<bool>(QString)> call = [client, id](QString accessToken) -> QCoro::Task<bool> {
        auto destroying = client->destroy(std::move(accessToken), id);
        co_await std::move(destroying);
        co_return true;
    };
    auto removing = withAutoRefresh<bool>(m_ref, std::move(call));
    static_cast<void>(co_await std::move(removing));
}

const AsyncProvider<QList<Agent>> agentsProvider{QStringLiteral("agentsProvider"), &loadAgents};

const Provider<std::shared_ptr<AgentActions>> agentActionsProvider{
    QStringLiteral("agentActionsProvider"), [](Ref ref) { return std::make_shared<AgentActions>(ref); }};

}  // namespace korvel
