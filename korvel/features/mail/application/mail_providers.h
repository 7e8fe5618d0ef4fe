#pragma once

#include "api/service_client_providers.h"
#include "models/mail_models.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace korvel {

// The message list's direction keys; "all" asks for no direction.
inline constexpr const char* kMailDirectionAll = "all";
inline constexpr const char* kMailDirectionInbound = "inbound";
inline constexpr const char* kMailDirectionOutbound = "outbound";

// Sending and the alias changes. Each call runs with the session's token (refreshed once on a
// 401); only a success refreshes the lists it changed. Failures reach the caller unchanged.
class MailActions final {
public:
    explicit MailActions(Ref ref) : m_ref(std::move(ref)) {}

    // On success the overview (the sent-today count) and every message page reload.
    [[nodiscard]] QCoro::Task<MailSendResult> send(QString fromAlias, QString to, QString subject, QString body) const;
    // "label" is sent when given (even empty); "forward_to" only when not empty.
    [[nodiscard]] QCoro::Task<MailAlias> createAlias(QString type, std::optional<QString> label,
                                                     std::optional<QString> forwardTo) const;
    // "label" and "active" are always sent; "forward_to" only when given.
    [[nodiscard]] QCoro::Task<MailAlias> updateAlias(QString id, QString label, std::optional<QString> forwardTo,
                                                     bool active) const;
    QCoro::Task<> deleteAlias(QString id) const;

private:
    void refreshLists() const;

    Ref m_ref;
};

// The mailbox overview; none while signed out (without a call).
extern const AsyncProvider<std::optional<MailOverview>> mailOverviewProvider;
// The aliases; empty while signed out (without a call).
extern const AsyncProvider<std::vector<MailAlias>> mailAliasesProvider;
// The first page of 20 messages of one direction key; empty while signed out (without a call).
extern const AsyncProviderFamily<MailMessagesPage, QString> mailMessagesProvider;
// One message by id. It does not watch the session: signed out it fails with the session's error.
extern const AsyncProviderFamily<MailMessageDetail, QString> mailMessageProvider;
extern const Provider<std::shared_ptr<MailActions>> mailActionsProvider;

}  // namespace korvel
