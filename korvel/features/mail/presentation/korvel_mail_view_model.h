#pragma once

#include "models/mail_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class MailActions;
class Router;

// An alias as the home list shows it.
struct MailAliasRow {
    QString id;
    QString title;   // the label, else the address
    QString status;  // "address · on · in 3"
    QString address;
    QString label;
    QString forwardTo;
    bool active = false;
};

[[nodiscard]] QList<MailAliasRow> mailAliasRows(const std::vector<MailAlias>& aliases);
// Bytes in use as "1.5MB".
[[nodiscard]] QString mailStorageText(qint64 bytes);
// The type a new alias gets: the overview's first, else "temp".
[[nodiscard]] QString newAliasType(const std::optional<MailOverview>& overview);

// The mail home: the mailbox overview, the ways on (new alias, messages, compose) and the alias
// list, whose sheet creates, changes and deletes aliases.
class KorvelMailViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the mail route")
    Q_DISABLE_COPY_MOVE(KorvelMailViewModel)
    Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY overviewChanged)
    Q_PROPERTY(QString domain READ domain NOTIFY overviewChanged)
    Q_PROPERTY(QString aliasUsage READ aliasUsage NOTIFY overviewChanged)
    Q_PROPERTY(QString sentUsage READ sentUsage NOTIFY overviewChanged)
    Q_PROPERTY(QString storage READ storage NOTIFY overviewChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* aliases READ aliases CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelMailViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelMailViewModel() override;

    [[nodiscard]] bool hasOverview() const { return m_overview.has_value(); }
    [[nodiscard]] QString domain() const;
    [[nodiscard]] QString aliasUsage() const;
    [[nodiscard]] QString sentUsage() const;
    [[nodiscard]] QString storage() const;
    [[nodiscard]] ui::AsyncListModel* aliases() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void openMessages();
    Q_INVOKABLE void compose();
    // Puts the address on the clipboard and says so.
    Q_INVOKABLE void copyAddress(const QString& address);
    // Reloads the overview and the aliases; `refreshing` until the aliases have settled.
    Q_INVOKABLE void refresh();
    // The type the new-alias sheet will create, fixed when it opens.
    Q_INVOKABLE QString newAliasType() const;
    // Creates an alias (`id` empty) or saves one; blank fields are trimmed and sent as the sheet's
    // rules say. `action` (the sheet's) carries busy, error and success. A new alias, and a deleted
    // one, are said to screen readers with their address.
    Q_INVOKABLE void saveAlias(korvel::ui::ActionState* action, const QString& id, const QString& type,
                               const QString& label, const QString& forwardTo, bool active);
    Q_INVOKABLE void deleteAlias(korvel::ui::ActionState* action, const QString& id, const QString& address);

signals:
    void overviewChanged();
    void refreshingChanged();

private:
    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<MailActions> m_actions;
    std::unique_ptr<ui::ProviderListModel<MailAliasRow>> m_aliases;
    // The last overview held, kept through a reload or a failure.
    std::optional<MailOverview> m_overview;
    ProviderSubscription m_subscription;
    bool m_refreshing = false;
};

}  // namespace korvel
