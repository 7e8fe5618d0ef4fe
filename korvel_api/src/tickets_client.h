#pragma once

#include "http_client.h"
#include "models/tickets_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

namespace korvel {

// The user's support tickets at "/me/tickets". The service reports errors in a form of its own
// ({"error": {"message", "code"}} or {"message"}); 30 seconds per call.
class TicketsClient final {
public:
    TicketsClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<SupportTicketList> list(QString accessToken) const;
    [[nodiscard]] QCoro::Task<SupportTicketDetail> detail(QString accessToken, qint64 id) const;
    // The subject is trimmed and left out when blank; the body is sent as given.
    [[nodiscard]] QCoro::Task<SupportTicket> create(QString accessToken, QString body, QString subject) const;

private:
    ServiceRequester m_api;
};

}  // namespace korvel
