#pragma once

#include "models/tickets_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Router;
class SupportController;
class UrlLauncher;

// A ticket as the support list shows it.
struct TicketRow {
    qint64 id = 0;
    QString title;   // the subject, or the body when there is none
    QString meta;    // "#" and the id, then the last change as the back end wrote it
    QString status;  // upper-cased
    bool open = true;
};

[[nodiscard]] TicketRow ticketRow(const SupportTicket& ticket);
// The count line over every ticket, closed ones included.
[[nodiscard]] QString activeCountLine(qsizetype count);
// A ticket needs both a subject and a message that are not blank.
[[nodiscard]] bool canSendTicket(const QString& subject, const QString& message);

// The support screen: the user's tickets, a new ticket, and the help pages.
class KorvelSupportViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the support route")
    Q_DISABLE_COPY_MOVE(KorvelSupportViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY listChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* tickets READ tickets CONSTANT)
    Q_PROPERTY(QString countLine READ countLine NOTIFY listChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelSupportViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~KorvelSupportViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] ui::AsyncListModel* tickets() const;
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    // Pops when there is a page to go back to, else shows the settings hub.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void openTicket(qint64 id);
    // The help pages in the browser; the outcome is not awaited.
    Q_INVOKABLE void openDocs();
    Q_INVOKABLE static bool canSend(const QString& subject, const QString& message);
    // Opens a ticket with the trimmed texts; `action` (the sheet's) carries busy, error and success.
    Q_INVOKABLE void send(korvel::ui::ActionState* action, const QString& subject, const QString& message);

signals:
    void listChanged();
    void refreshingChanged();

private:
    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<SupportController> m_controller;
    std::unique_ptr<ui::ProviderListModel<TicketRow>> m_tickets;
    AsyncValue<SupportTicketList> m_list;
    ProviderSubscription m_subscription;
    bool m_refreshing = false;
};

}  // namespace korvel
