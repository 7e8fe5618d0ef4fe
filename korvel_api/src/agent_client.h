#pragma once

#include "http_client.h"
#include "models/agent_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace korvel {

// Delegated access keys ("agents") with scopes and a monthly spending cap. The secret token comes
// back only from `create`; the client keeps nothing. Envelope errors; 30 seconds per call.
class AgentClient final {
public:
    AgentClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<std::vector<Agent>> list(QString token) const;
    [[nodiscard]] QCoro::Task<Agent> create(QString token, QString name, QStringList scopes,
                                            qint64 spendCapCents) const;
    // Only the active flag can change after creation.
    [[nodiscard]] QCoro::Task<Agent> update(QString token, qint64 id, bool active) const;
    QCoro::Task<> destroy(QString token, qint64 id) const;

private:
    [[nodiscard]] QUrl agentUrl(qint64 id) const;

    ServiceRequester m_api;
};

}  // namespace korvel
