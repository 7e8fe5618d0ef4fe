#pragma once

#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"
#include "util/json.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The login the add screen saves: site and user name trimmed, the password exactly as typed,
// and the strength the password's length gives.
[[nodiscard]] Json vaultLogin(const QString& site, const QString& username, const QString& password);

// Adding a login to the vault: the fields, a generated password to start with, and saving.
class KorvelVaultAddViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the vault add route")
    Q_DISABLE_COPY_MOVE(KorvelVaultAddViewModel)
    Q_PROPERTY(QString site MEMBER m_site NOTIFY fieldsChanged)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    // The "strong, 16 characters, generated" note is only true of the generated password: once
    // the user types another, nothing is claimed about it.
    Q_PROPERTY(bool passwordGenerated READ passwordGenerated NOTIFY fieldsChanged)

public:
    KorvelVaultAddViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);

    [[nodiscard]] const QString& site() const { return m_site; }
    [[nodiscard]] const QString& username() const { return m_username; }
    [[nodiscard]] const QString& password() const { return m_password; }
    [[nodiscard]] bool passwordGenerated() const { return m_password == m_generated; }

    Q_INVOKABLE void back();
    // Replaces the password with a newly generated one.
    Q_INVOKABLE void generate();
    // Saves the login unless the site is blank; on success the list reloads and the screen pops,
    // on failure the fields stay and the snackbar says it failed.
    Q_INVOKABLE void save(korvel::ui::ActionState* action);

signals:
    void fieldsChanged();

private:
    ProviderContainer& m_container;
    PageHandle m_page;
    QString m_site;
    QString m_username;
    QString m_password;
    QString m_generated;
};

}  // namespace korvel
