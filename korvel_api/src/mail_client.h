#pragma once

#include "http_client.h"
#include "models/mail_models.h"
#include "service_request.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace korvel {

// The mail service: overview, the first page of messages, single messages, aliases and sending.
// Envelope errors; object answers are read tolerantly (no "data" gives a model of defaults).
// Every call is bounded by 30 seconds.
class MailClient final {
public:
    MailClient(QUrl baseUrl, HttpClient& http, Clock& clock = Clock::system());

    [[nodiscard]] QCoro::Task<MailOverview> overview(QString token) const;
    // Always the first page of 20.
    [[nodiscard]] QCoro::Task<MailMessagesPage> messages(QString token,
                                                         std::optional<QString> direction = std::nullopt) const;
    [[nodiscard]] QCoro::Task<MailMessageDetail> message(QString token, QString id) const;
    [[nodiscard]] QCoro::Task<std::vector<MailAlias>> aliases(QString token) const;
    // "forward_to" is sent only for a non-empty address.
    [[nodiscard]] QCoro::Task<MailAlias> createAlias(QString token, QString type,
                                                     std::optional<QString> label = std::nullopt,
                                                     std::optional<QString> forwardTo = std::nullopt) const;
    // "label" is always sent (null without one); "forward_to" whenever an address is given, even empty.
    [[nodiscard]] QCoro::Task<MailAlias> updateAlias(QString token, QString id, std::optional<QString> label,
                                                     std::optional<QString> forwardTo, bool active) const;
    QCoro::Task<> deleteAlias(QString token, QString id) const;
    [[nodiscard]] QCoro::Task<MailSendResult> send(QString token, QString fromAlias, QString to, QString subject,
                                                   QString body) const;

private:
    [[nodiscard]] QUrl aliasUrl(const QString& id) const;

    ServiceRequester m_api;
};

}  // namespace korvel
