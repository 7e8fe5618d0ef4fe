#include "mail_client.h"

namespace korvel {

MailClient::MailClient(QUrl baseUrl, HttpClient& http, Clock& clock)
    : m_api(ServiceProfile::mail, std::move(baseUrl), http, clock)
{
}

QUrl MailClient::aliasUrl(const QString& id) const
{
    return m_api.endpoint("/me/mail/aliases/" + ServiceRequester::segment(id));
}

QCoro::Task<MailOverview> MailClient::overview(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/mail"), token);
    co_return MailOverview::fromJson(envelope::dataObject(answer));
}

QCoro::Task<MailMessagesPage> MailClient::messages(QString token, std::optional<QString> direction) const
{
    QueryItems query{{"page", "1"}, {"per_page", "20"}};
    if (direction)
        query.emplace_back("direction", *direction);
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/mail/messages", query), token);
    co_return MailMessagesPage::fromJson(answer);
}

QCoro::Task<MailMessageDetail> MailClient::message(QString token, QString id) const
{
    const QUrl url = m_api.endpoint("/me/mail/messages/" + ServiceRequester::segment(id));
    const Json answer = co_await m_api.send("GET", url, token);
    co_return MailMessageDetail::fromJson(envelope::dataObject(answer));
}

QCoro::Task<std::vector<MailAlias>> MailClient::aliases(QString token) const
{
    const Json answer = co_await m_api.send("GET", m_api.endpoint("/me/mail/aliases"), token);
    co_return envelope::listOf<MailAlias>(answer);
}

QCoro::Task<MailAlias> MailClient::createAlias(QString token, QString type, std::optional<QString> label,
                                               std::optional<QString> forwardTo) const
{
    Json body = Json::object();
    body["type"] = json::toStd(type);
    if (label)
        body["label"] = json::toStd(*label);
    if (forwardTo && !forwardTo->isEmpty())
        body["forward_to"] = json::toStd(*forwardTo);
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/mail/aliases"), token, std::move(body));
    co_return MailAlias::fromJson(envelope::dataObject(answer));
}

QCoro::Task<MailAlias> MailClient::updateAlias(QString token, QString id, std::optional<QString> label,
                                               std::optional<QString> forwardTo, bool active) const
{
    Json body = Json::object();
    body["label"] = label ? Json(json::toStd(*label)) : Json(nullptr);
    if (forwardTo)
        body["forward_to"] = json::toStd(*forwardTo);
    body["active"] = active;
    const QUrl url = aliasUrl(id);
    const Json answer = co_await m_api.send("PATCH", url, token, std::move(body));
    co_return MailAlias::fromJson(envelope::dataObject(answer));
}

QCoro::Task<> MailClient::deleteAlias(QString token, QString id) const
{
    const QUrl url = aliasUrl(id);
    static_cast<void>(co_await m_api.send("DELETE", url, token));
}

QCoro::Task<MailSendResult> MailClient::send(QString token, QString fromAlias, QString to, QString subject,
                                             QString body) const
{
    Json message = Json::object();
    message["from_alias"] = json::toStd(fromAlias);
    message["to"] = json::toStd(to);
    message["subject"] = json::toStd(subject);
    message["body"] = json::toStd(body);
    const Json answer = co_await m_api.send("POST", m_api.endpoint("/me/mail/send"), token, std::move(message));
    co_return MailSendResult::fromJson(envelope::dataObject(answer));
}

}  // namespace korvel
