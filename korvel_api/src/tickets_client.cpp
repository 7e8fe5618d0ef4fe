#include "tickets_client.h"

namespace korvel {
namespace {

// The answer's "data" object, else an empty object.
Json dataMap(const Json& answer)
{
    const auto data = answer.find("data");
    return data != answer.end() && data->is_object() ? *data : Json::object();
}

}  // namespace

TicketsClient::TicketsClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::tickets, std::move(baseUrl), http, clock)
{
}

QCoro::Task<SupportTicketList> TicketsClient::list(QString accessToken) const
{
    const QUrl url = m_api.endpoint(QStringLiteral("/me/tickets"), QueryItems{});
    const Json answer = co_await m_api.send("GET", url, accessToken);
    co_return SupportTicketList::fromEnvelope(answer);
}

QCoro::Task<SupportTicketDetail> TicketsClient::detail(QString accessToken, qint64 id) const
{
    const QUrl url = m_api.endpoint(QStringLiteral("/me/tickets/") + QString::number(id));
    const Json answer = co_await m_api.send("GET", url, accessToken);
    co_return SupportTicketDetail::fromJson(dataMap(answer));
}

QCoro::Task<SupportTicket> TicketsClient::create(QString accessToken, QString body, QString subject) const
{
    Json request = Json::object();
    const QString trimmedSubject = subject.trimmed();
    if (!trimmedSubject.isEmpty())
        request["subject"] = json::toStd(trimmedSubject);
    request["body"] = json::toStd(body);
    const Json answer =
        co_await m_api.send("POST", m_api.endpoint(QStringLiteral("/me/tickets")), accessToken, std::move(request));
    co_return SupportTicket::fromJson(dataMap(answer));
}

}  // namespace korvel
