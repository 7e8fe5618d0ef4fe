#pragma once

#include "models/tickets_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// One message of a thread as its bubble shows it.
struct MessageRow {
    QString author;  // upper-cased
    QString time;    // as the back end wrote it; empty when none
    QString body;
    bool staff = false;
};

[[nodiscard]] MessageRow messageRow(const TicketMessage& message);

// One ticket's thread: its subject, status and messages, the user's own text first.
class KorvelTicketDetailViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the ticket route")
    Q_DISABLE_COPY_MOVE(KorvelTicketDetailViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY detailChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* messages READ messages CONSTANT)
    Q_PROPERTY(QString subject READ subject NOTIFY detailChanged)
    Q_PROPERTY(QString status READ status NOTIFY detailChanged)
    Q_PROPERTY(bool closed READ closed NOTIFY detailChanged)
    Q_PROPERTY(QString number READ number NOTIFY detailChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)

public:
    KorvelTicketDetailViewModel(ProviderContainer& container, PageHandle page, qint64 id, QObject* parent = nullptr);
    ~KorvelTicketDetailViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] ui::AsyncListModel* messages() const;
    [[nodiscard]] QString subject() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool closed() const;
    [[nodiscard]] QString number() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }

    // Pops when there is a page to go back to, else shows the support screen.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void refresh();

signals:
    void detailChanged();
    void refreshingChanged();

private:
    // Says a reply of the support team that came since the thread last showed.
    void tellReplies(const SupportTicketDetail& detail);
    [[nodiscard]] const SupportTicketDetail* detail() const;

    ProviderContainer& m_container;
    PageHandle m_page;
    qint64 m_id;
    std::unique_ptr<ui::ProviderListModel<MessageRow>> m_messages;
    AsyncValue<SupportTicketDetail> m_detail;
    ProviderSubscription m_subscription;
    bool m_refreshing = false;
    // How many messages the thread held when it last showed; -1 before it first did.
    qsizetype m_seenMessages = -1;
};

}  // namespace korvel
