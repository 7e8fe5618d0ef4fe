#pragma once

#include "util/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvel {

struct MailOverview {
    QString domain;
    qint64 aliasCount = 0;
    qint64 aliasLimit = 0;
    qint64 sentToday = 0;
    qint64 dailySendLimit = 0;
    qint64 storageUsedBytes = 0;
    QStringList aliasTypes;

    [[nodiscard]] static MailOverview fromJson(const Json& object);
};

// One row of the message list.
struct MailMessageSummary {
    QString id;
    QString direction = QStringLiteral("inbound");
    QString fromAddr;
    QString toAddr;
    QString subject;
    bool hasBody = false;

    [[nodiscard]] static MailMessageSummary fromJson(const Json& object);
    [[nodiscard]] bool isInbound() const { return direction == QLatin1String("inbound"); }
};

struct MailMessagesPage {
    std::vector<MailMessageSummary> messages;

    // Reads an envelope: the message rows under "data" and the paging numbers under "meta".
    [[nodiscard]] static MailMessagesPage fromJson(const Json& envelope);
};

struct MailMessageDetail {
    QString fromAddr;
    QString toAddr;
    QString subject;
    std::optional<QString> bodyHtml;
    bool hasBody = false;

    [[nodiscard]] static MailMessageDetail fromJson(const Json& object);
};

struct MailAlias {
    QString id;
    QString address;
    QString localPart;
    std::optional<QString> label;
    QString forwardTo;
    bool active = false;
    qint64 inboundCount = 0;

    [[nodiscard]] static MailAlias fromJson(const Json& object);
};

struct MailSendResult {
    qint64 sentToday = 0;
    qint64 dailySendLimit = 0;

    [[nodiscard]] static MailSendResult fromJson(const Json& object);
};

}  // namespace korvel
