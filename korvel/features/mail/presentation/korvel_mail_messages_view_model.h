#pragma once

#include "models/mail_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Router;

// A message as the list shows it.
struct MailMessageRow {
    QString id;
    bool inbound = true;
    QString badge;         // "↓ IN" or "↑ OUT"
    QString counterpart;   // the sender of an inbound message, else the recipient
    QString subject;       // "(no subject)" when empty
    bool hasBody = false;  // a message without a body cannot be opened
};

[[nodiscard]] QList<MailMessageRow> mailMessageRows(const MailMessagesPage& page);

// The message list: the latest messages by direction tab ("all", "inbound", "outbound"), each tab
// with its own cached page. A failed page can be loaded again.
class KorvelMailMessagesViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the messages route")
    Q_DISABLE_COPY_MOVE(KorvelMailMessagesViewModel)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(korvel::ui::AsyncListModel* messages READ messages NOTIFY tabChanged)

public:
    KorvelMailMessagesViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                QObject* parent = nullptr);
    ~KorvelMailMessagesViewModel() override;

    [[nodiscard]] const QString& tab() const { return m_tab; }
    [[nodiscard]] ui::AsyncListModel* messages() const { return m_messages.get(); }

    Q_INVOKABLE void back();
    // Shows the page of `key`; an unknown key is ignored.
    Q_INVOKABLE void selectTab(const QString& key);
    // Loads the shown tab's page again (pull-to-refresh, and the retry of a failed page).
    Q_INVOKABLE void reload();
    // Opens a message that holds a body; one without is ignored.
    Q_INVOKABLE void open(const QString& id, bool hasBody);

signals:
    void tabChanged();

private:
    void bind();

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    QString m_tab;
    std::unique_ptr<ui::ProviderListModel<MailMessageRow>> m_messages;
};

}  // namespace korvel
