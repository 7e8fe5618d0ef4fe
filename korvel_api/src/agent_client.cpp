#include "agent_client.h"

namespace korvel {

AgentClient::AgentClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::agents, std::move(baseUrl), http, clock)
{
}

QUrl AgentClient::agentUrl(qint64 id) const
{
    return m_api.endpoint("/me/agents/" + ServiceRequester::segment(QString::number(id)));
}

QCoro::Task<std::vector<Agent>> AgentClient::list(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/agents"), token);
    co_return envelope::listOf<Agent>(answer);
}

QCoro::Task<Agent> AgentClient::create(QString token, QString name, QStringList scopes, qint64 spendCapCents) const
{
    Json scopeList = Json::array();
    for (const QString& scope : scopes)
        scopeList.push_back(json::toStd(scope));
    Json body = Json::object();
    body["name"] = json::toStd(name);
    body["scopes"] = std::move(scopeList);
    body["spend_cap_cents"] = spendCapCents;
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/agents"), token, std::move(body));
    co_return Agent::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<Agent> AgentClient::update(QString token, qint64 id, bool active) const
{
    const QUrl url = agentUrl(id);
    Json body = Json::object();
    body["active"] = active;
    const Json answer = co_await m_api.send("PATCH", url, token, std::move(body));
    co_return Agent::fromJson(envelope::requiredDataObject(answer));
}

QCoro::Task<> AgentClient::destroy(QString token, qint64 id) const
{
    const QUrl url = agentUrl(id);
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

}  // namespace korvel
