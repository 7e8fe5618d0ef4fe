#include "models/agent_models.h"

namespace korvel {

Agent Agent::fromJson(const Json& object)
{
    const auto id = json::optionalInteger(object, {"id"});
    if (!id)
        throw DataFormatError("member \"id\" is required");
    Agent agent;
    agent.id = *id;
    agent.name = json::text(object, {"name"});
    if (const Json* scopes = json::array(object, "scopes")) {
        for (const auto& scope : *scopes)
            agent.scopes.append(json::textForm(scope));
    }
    agent.spendCapCents = json::integer(object, {"spend_cap_cents"});
    agent.spentCents = json::integer(object, {"spent_cents"});
    agent.active = json::boolean(object, {"active"});
    agent.token = json::optionalText(object, {"token"});
    return agent;
}

}  // namespace korvel
