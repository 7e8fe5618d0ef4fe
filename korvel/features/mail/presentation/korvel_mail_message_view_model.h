#pragma once

#include "models/mail_models.h"
#include "router/page_handle.h"
#include "state/async_value.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// One message: its subject, sender and recipient, and its HTML body shown as plain text only.
class KorvelMailMessageViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the message route")
    Q_DISABLE_COPY_MOVE(KorvelMailMessageViewModel)
    Q_PROPERTY(bool notFound READ notFound CONSTANT)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY messageChanged)
    Q_PROPERTY(QString subject READ subject NOTIFY messageChanged)
    Q_PROPERTY(QString fromLine READ fromLine NOTIFY messageChanged)
    Q_PROPERTY(QString toLine READ toLine NOTIFY messageChanged)
    Q_PROPERTY(bool bodyAvailable READ bodyAvailable NOTIFY messageChanged)
    Q_PROPERTY(QString body READ body NOTIFY messageChanged)

public:
    KorvelMailMessageViewModel(ProviderContainer& container, PageHandle page, QString id, QObject* parent = nullptr);

    // No message has an empty id (a location ending in "/"): nothing is fetched.
    [[nodiscard]] bool notFound() const { return m_id.isEmpty(); }
    [[nodiscard]] ui::AsyncState state() const { return ui::AsyncState::of(m_message); }
    [[nodiscard]] QString subject() const;
    [[nodiscard]] QString fromLine() const;
    [[nodiscard]] QString toLine() const;
    // Whether the back end still holds the body; without it the page says so.
    [[nodiscard]] bool bodyAvailable() const;
    // The body as plain text.
    [[nodiscard]] QString body() const;

    Q_INVOKABLE void back();
    // Loads a message that failed again.
    Q_INVOKABLE void retry();

signals:
    void messageChanged();

private:
    [[nodiscard]] const MailMessageDetail* detail() const;

    ProviderContainer& m_container;
    PageHandle m_page;
    QString m_id;
    AsyncValue<MailMessageDetail> m_message;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
