#pragma once

#include "models/mail_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class MailActions;
namespace ui {
class SnackbarQueue;
}

// Writes and sends one plain-text message from one of the user's active aliases. The first active
// alias is chosen as soon as the list arrives; a choice once made stays.
class KorvelMailComposeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the compose route")
    Q_DISABLE_COPY_MOVE(KorvelMailComposeViewModel)
    Q_PROPERTY(QStringList senderAddresses READ senderAddresses NOTIFY aliasesChanged)
    Q_PROPERTY(QStringList senderValues READ senderValues NOTIFY aliasesChanged)
    Q_PROPERTY(bool hasActiveAlias READ hasActiveAlias NOTIFY aliasesChanged)
    Q_PROPERTY(QString sender READ sender NOTIFY senderChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)

public:
    KorvelMailComposeViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);

    // The active aliases' addresses, and beside them the local parts a choice sends.
    [[nodiscard]] QStringList senderAddresses() const;
    [[nodiscard]] QStringList senderValues() const;
    [[nodiscard]] bool hasActiveAlias() const { return !m_active.empty(); }
    [[nodiscard]] QString sender() const { return m_sender.value_or(QString()); }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString& error() const { return m_error; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void selectSender(const QString& localPart);
    // Checks the fields, sends, and on success says so through `sent` and closes the screen.
    Q_INVOKABLE void send(const QString& to, const QString& subject, const QString& body);

signals:
    void aliasesChanged();
    void senderChanged();
    void stateChanged();
    // After a successful send, with the day's count that the snackbar shows.
    void sent(const QString& notice);

private:
    void finish(std::exception_ptr error, const std::optional<MailSendResult>& result);

    PageHandle m_page;
    std::shared_ptr<MailActions> m_actions;
    // The notice of a sent message outlives the screen.
    std::shared_ptr<ui::SnackbarQueue> m_snackbar;
    std::vector<MailAlias> m_active;
    std::optional<QString> m_sender;
    bool m_busy = false;
    QString m_error;
    ProviderSubscription m_subscription;
};

}  // namespace korvel
