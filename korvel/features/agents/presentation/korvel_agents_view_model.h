#pragma once

#include "models/agent_models.h"
#include "platform/secret_clipboard.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class AgentActions;
namespace ui {
class SnackbarQueue;
}

// One agent's card.
struct AgentRow {
    qint64 id = 0;
    QString name;
    QString line;  // spent and cap in whole dollars, the scopes and whether it is on
    bool active = false;
};

// "$<spent>/$<cap> · <scopes or 无作用域> · <启用 or 停用>", amounts rounded to whole dollars.
[[nodiscard]] QString agentLine(const Agent& agent);
// The chosen scopes after ticking (`chosen`) or clearing `scope`: a scope ticked again moves to
// the end.
[[nodiscard]] QStringList withScope(QStringList scopes, const QString& scope, bool chosen);

// The agents screen: the account's delegated keys with their switches, revoking one, and creating
// one whose token is shown once. Every switch, revocation and creation runs on its own, side by
// side with the others, and ends in its own snackbar; only a second revocation of a key whose
// revocation is still running is ignored.
class KorvelAgentsViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the agents route")
    Q_DISABLE_COPY_MOVE(KorvelAgentsViewModel)
    Q_PROPERTY(korvel::ui::AsyncListModel* agents READ agents CONSTANT)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(QStringList offeredScopes READ offeredScopes CONSTANT)
    Q_PROPERTY(QStringList chosenScopes READ chosenScopes NOTIFY chosenScopesChanged)
    Q_PROPERTY(QString token READ token NOTIFY tokenChanged)

public:
    KorvelAgentsViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelAgentsViewModel() override;

    [[nodiscard]] ui::AsyncListModel* agents() const;
    [[nodiscard]] bool refreshing() const { return m_refreshing; }
    [[nodiscard]] QStringList offeredScopes() const;
    [[nodiscard]] const QStringList& chosenScopes() const { return m_scopes; }
    // The new agent's token while its dialog is open; empty otherwise.
    [[nodiscard]] const QString& token() const { return m_token; }

    Q_INVOKABLE void back();
    // Loads the list again; `refreshing` until the new value has settled, failed or not.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setActive(qint64 id, bool active);
    Q_INVOKABLE void revoke(qint64 id, const QString& name);
    // A new creation dialog: "vault" chosen.
    Q_INVOKABLE void beginCreate();
    Q_INVOKABLE void chooseScope(const QString& scope, bool chosen);
    // Creates the agent from the dialog's name and cap; an empty name or a cap that is not a whole
    // number of dollars within the bound sends nothing.
    Q_INVOKABLE void create(const QString& name, const QString& cap);
    // Puts the token on the clipboard (cleared again after a short while) and closes its dialog.
    Q_INVOKABLE void copyToken();
    Q_INVOKABLE void dismissToken();

signals:
    void refreshingChanged();
    void chosenScopesChanged();
    void tokenChanged();

private:
    void setToken(QString token);
    // Runs `action` to its end even when the screen closes first (its snackbar still shows).
    void start(QCoro::Task<> action);

    ProviderContainer& m_container;
    PageHandle m_page;
    std::shared_ptr<AgentActions> m_actions;
    std::shared_ptr<ui::SnackbarQueue> m_snackbar;
    CopiedSecret m_copiedToken;
    std::unique_ptr<ui::ProviderListModel<AgentRow>> m_agents;
    QStringList m_scopes;
    std::shared_ptr<QSet<qint64>> m_revoking = std::make_shared<QSet<qint64>>();
    QString m_token;
    bool m_refreshing = false;
};

}  // namespace korvel
