#include "features/agents/presentation/korvel_agents_view_model.h"

#include "features/agents/application/agents_providers.h"
#include "features/agents/data/spend_cap.h"
#include "platform/secret_clipboard.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QPointer>

namespace korvel {
namespace {

const ScreenRegistration kAgentsScreen{{
    .id = QStringLiteral("KorvelAgents"),
    .folder = QStringLiteral("features/agents/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelAgentsViewModel(context.container, context.page);
    },
}};

// The screen's texts are fixed simplified Chinese, whatever the chosen language.
const QString kNoScopes = QStringLiteral("无作用域");
const QString kActive = QStringLiteral("启用");
const QString kInactive = QStringLiteral("停用");
const QString kSwitchFailed = QStringLiteral("操作失败，请重试");
const QString kRevokedPrefix = QStringLiteral("已吊销 ");
const QString kRevokeFailed = QStringLiteral("吊销失败，请重试");
const QString kInvalidDraft = QStringLiteral("请填名称与非负上限");
const QString kCreateFailed = QStringLiteral("创建失败，请重试");
const QString kTokenCopied = QStringLiteral("令牌已复制");

const QStringList kOfferedScopes{QStringLiteral("vault"), QStringLiteral("card"), QStringLiteral("mail")};
const QString kSeparator = QStringLiteral(" \u00b7 ");

}  // namespace

QString agentLine(const Agent& agent)
{
    return QStringLiteral("$%1/$%2").arg(roundedDollars(agent.spentCents)).arg(roundedDollars(agent.spendCapCents))
        + kSeparator + (agent.scopes.isEmpty() ? kNoScopes : agent.scopes.join(kSeparator)) + kSeparator
        + (agent.active ? kActive : kInactive);
}

QStringList withScope(QStringList scopes, const QString& scope, bool chosen)
{
    scopes.removeAll(scope);
    if (chosen)
        scopes.append(scope);
    return scopes;
}

KorvelAgentsViewModel::KorvelAgentsViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_actions(container.read(agentActionsProvider)),
      m_snackbar(container.read(snackbarQueueProvider)),
      m_copiedToken(container.read(secretClipboardProvider)), m_scopes{QStringLiteral("vault")}
{
    m_agents = std::make_unique<ui::ProviderListModel<AgentRow>>(
        container, agentsProvider, std::function<QList<AgentRow>(const QList<Agent>&)>([](const QList<Agent>& agents) {
            QList<AgentRow> rows;
            for (const Agent& agent : agents)
                rows.append({agent.id, agent.name, agentLine(agent), agent.active});
            return rows;
        }),
        QList<ui::ProviderListModel<AgentRow>::Role>{
            {"agentId", [](const AgentRow& row) { return QVariant(row.id); }},
            {"name", [](const AgentRow& row) { return QVariant(row.name); }},
            {"line", [](const AgentRow& row) { return QVariant(row.line); }},
            {"active", [](const AgentRow& row) { return QVariant(row.active); }},
        });
}

KorvelAgentsViewModel::~KorvelAgentsViewModel() = default;

ui::AsyncListModel* KorvelAgentsViewModel::agents() const
{
    return m_agents.get();
}

QStringList KorvelAgentsViewModel::offeredScopes() const
{
    return kOfferedScopes;
}

void KorvelAgentsViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelAgentsViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(agentsProvider);
    QCoro::connect(settled(m_container.future(agentsProvider)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

void KorvelAgentsViewModel::setActive(qint64 id, bool active)
{
    start([](std::shared_ptr<AgentActions> actions, std::shared_ptr<ui::SnackbarQueue> snackbar,
             ProviderContainer* container, qint64 id, bool active) -> QCoro::Task<> {
        try {
            auto switching = actions->setActive(id, active);
            co_await std::move(switching);
        } catch (...) {
            snackbar->show(kSwitchFailed);
            co_return;
        }
        container->invalidate(agentsProvider);
    }(m_actions, m_snackbar, &m_container, id, active));
}

void KorvelAgentsViewModel::revoke(qint64 id, const QString& name)
{
    if (m_revoking->contains(id))
        return;
    m_revoking->insert(id);
    start([](std::shared_ptr<AgentActions> actions, std::shared_ptr<ui::SnackbarQueue> snackbar,
             ProviderContainer* container, std::shared_ptr<QSet<qint64>> revoking, qint64 id,
             QString name) -> QCoro::Task<> {
        bool revoked = false;
        try {
            auto removing = actions->remove(id);
            co_await std::move(removing);
            revoked = true;
        } catch (...) {
            snackbar->show(kRevokeFailed);
        }
        revoking->remove(id);
        if (!revoked)
            co_return;
        container->invalidate(agentsProvider);
        snackbar->show(kRevokedPrefix + name);
    }(m_actions, m_snackbar, &m_container, m_revoking, id, name));
}

void KorvelAgentsViewModel::beginCreate()
{
    m_scopes = {QStringLiteral("vault")};
    emit chosenScopesChanged();
}

void KorvelAgentsViewModel::chooseScope(const QString& scope, bool chosen)
{
    if (!kOfferedScopes.contains(scope))
        return;
    m_scopes = withScope(m_scopes, scope, chosen);
    emit chosenScopesChanged();
}

void KorvelAgentsViewModel::create(const QString& name, const QString& cap)
{
    const QString trimmed = name.trimmed();
    const std::optional<qint64> cents = spendCapCents(cap);
    if (trimmed.isEmpty() || !cents) {
        m_snackbar->show(kInvalidDraft);
        return;
    }
    start([](std::shared_ptr<AgentActions> actions, std::shared_ptr<ui::SnackbarQueue> snackbar,
             ProviderContainer* container, QString name, QStringList scopes, qint64 cents,
             QPointer<KorvelAgentsViewModel> screen) -> QCoro::Task<> {
        std::optional<Agent> created;
        try {
            auto creating = actions->create(name, scopes, cents);
            created = co_await std::move(creating);
        } catch (...) {
            snackbar->show(kCreateFailed);
            co_return;
        }
        container->invalidate(agentsProvider);
        if (screen && created->token)
            screen->setToken(*created->token);
    }(m_actions, m_snackbar, &m_container, trimmed, m_scopes, *cents, QPointer<KorvelAgentsViewModel>(this)));
}

void KorvelAgentsViewModel::copyToken()
{
    if (m_token.isEmpty())
        return;
    m_copiedToken.copy(m_token);
    setToken({});
    m_snackbar->show(kTokenCopied);
}

void KorvelAgentsViewModel::dismissToken()
{
    setToken({});
}

void KorvelAgentsViewModel::start(QCoro::Task<> action)
{
    // The snackbar queue lives for the run, so the action's ending is never dropped.
    QCoro::connect(std::move(action), m_snackbar.get(), [] {});
}

void KorvelAgentsViewModel::setToken(QString token)
{
    m_token = std::move(token);
    emit tokenChanged();
}

}  // namespace korvel
