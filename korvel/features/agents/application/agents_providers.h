#pragma once

#include "models/agent_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel {

// Creates, switches and revokes agents. Each call reads the agent client at that moment and runs
// inside the token refresh; none invalidates the list or catches its errors.
class AgentActions final {
public:
    explicit AgentActions(Ref ref) : m_ref(std::move(ref)) {}

    // The new agent, its one-time token included.
    [[nodiscard]] QCoro::Task<Agent> create(QString name, QStringList scopes, qint64 spendCapCents) const;
    QCoro::Task<> setActive(qint64 id, bool active) const;
    QCoro::Task<> remove(qint64 id) const;

private:
    Ref m_ref;
};

// The account's agents in the back end's order; signed out, an empty list without a request.
extern const AsyncProvider<QList<Agent>> agentsProvider;
extern const Provider<std::shared_ptr<AgentActions>> agentActionsProvider;

}  // namespace korvel
