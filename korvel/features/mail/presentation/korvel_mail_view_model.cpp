#include "features/mail/presentation/korvel_mail_view_model.h"

#include "features/mail/application/mail_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"

#include <QClipboard>
#include <QGuiApplication>

namespace korvel {
namespace {

const ScreenRegistration kMailScreen{{
    .id = QStringLiteral("KorvelMail"),
    .folder = QStringLiteral("features/mail/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelMailViewModel(context.container, context.router, context.page);
    },
}};

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

QList<MailAliasRow> mailAliasRows(const std::vector<MailAlias>& aliases)
{
    const auto& texts = l10n::tr().mail;
    QList<MailAliasRow> rows;
    for (const MailAlias& alias : aliases) {
        const QString label = alias.label.value_or(QString());
        // The " · in " fragment is the same in every language.
        const QString status = alias.address + QStringLiteral(" \u00b7 ") + (alias.active ? texts.on() : texts.off())
            + QStringLiteral(" \u00b7 in ") + QString::number(alias.inboundCount);
        rows.append({alias.id, label.isEmpty() ? alias.address : label, status, alias.address, label, alias.forwardTo,
                     alias.active});
    }
    return rows;
}

QString mailStorageText(qint64 bytes)
{
    return QString::number(double(bytes) / 1048576.0, 'f', 1) + QStringLiteral("MB");
}

QString newAliasType(const std::optional<MailOverview>& overview)
{
    if (overview && !overview->aliasTypes.isEmpty())
        return overview->aliasTypes.front();
    return QStringLiteral("temp");
}

KorvelMailViewModel::KorvelMailViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_actions(container.read(mailActionsProvider))
{
    m_aliases = std::make_unique<ui::ProviderListModel<MailAliasRow>>(
        container, mailAliasesProvider,
        std::function<QList<MailAliasRow>(const std::vector<MailAlias>&)>(&mailAliasRows),
        QList<ui::ProviderListModel<MailAliasRow>::Role>{
            {"aliasId", [](const MailAliasRow& row) { return QVariant(row.id); }},
            {"heading", [](const MailAliasRow& row) { return QVariant(row.title); }},
            {"status", [](const MailAliasRow& row) { return QVariant(row.status); }},
            {"address", [](const MailAliasRow& row) { return QVariant(row.address); }},
            {"label", [](const MailAliasRow& row) { return QVariant(row.label); }},
            {"forwardTo", [](const MailAliasRow& row) { return QVariant(row.forwardTo); }},
            {"active", [](const MailAliasRow& row) { return QVariant(row.active); }},
        });
    m_subscription = container.listen(mailOverviewProvider,
                                      [this](const AsyncValue<std::optional<MailOverview>>& value) {
                                          if (!value.hasValue() || (value.isLoading() && m_overview))
                                              return;
                                          m_overview = value.value();
                                          emit overviewChanged();
                                      },
                                      {.fireImmediately = true});
}

KorvelMailViewModel::~KorvelMailViewModel() = default;

QString KorvelMailViewModel::domain() const
{
    return m_overview ? QStringLiteral("@") + m_overview->domain : QString();
}

QString KorvelMailViewModel::aliasUsage() const
{
    return m_overview ? QStringLiteral("%1/%2").arg(m_overview->aliasCount).arg(m_overview->aliasLimit) : QString();
}

QString KorvelMailViewModel::sentUsage() const
{
    return m_overview ? QStringLiteral("%1/%2").arg(m_overview->sentToday).arg(m_overview->dailySendLimit) : QString();
}

QString KorvelMailViewModel::storage() const
{
    return m_overview ? mailStorageText(m_overview->storageUsedBytes) : QString();
}

ui::AsyncListModel* KorvelMailViewModel::aliases() const
{
    return m_aliases.get();
}

void KorvelMailViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

void KorvelMailViewModel::openMessages()
{
    m_router.push(QStringLiteral("/mail/messages"));
}

void KorvelMailViewModel::compose()
{
    m_router.push(QStringLiteral("/mail/compose"));
}

void KorvelMailViewModel::copyAddress(const QString& address)
{
    if (address.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(address);
    m_container.read(snackbarQueueProvider)->show(l10n::tr().mail.addressCopied());
}

void KorvelMailViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(mailOverviewProvider);
    m_container.invalidate(mailAliasesProvider);
    QCoro::connect(settled(m_container.future(mailAliasesProvider)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

QString KorvelMailViewModel::newAliasType() const
{
    return korvel::newAliasType(m_overview);
}

void KorvelMailViewModel::saveAlias(ui::ActionState* action, const QString& id, const QString& type,
                                    const QString& label, const QString& forwardTo, bool active)
{
    if (!action)
        return;
    const QString trimmedLabel = label.trimmed();
    const std::optional<QString> forward = nonEmpty(forwardTo.trimmed());
    if (id.isEmpty()) {
        action->run([actions = m_actions, announcer = m_container.read(announcerProvider), type,
                     label = nonEmpty(trimmedLabel), forward]() -> QCoro::Task<> {
            auto creating = actions->createAlias(type, label, forward);
            const MailAlias created = co_await std::move(creating);
            announcer->say(l10n::tr().mail.alias.created(created.address));
        });
        return;
    }
    action->run([actions = m_actions, id, trimmedLabel, forward, active]() -> QCoro::Task<> {
        auto updating = actions->updateAlias(id, trimmedLabel, forward, active);
        co_await std::move(updating);
    });
}

void KorvelMailViewModel::deleteAlias(ui::ActionState* action, const QString& id, const QString& address)
{
    if (!action)
        return;
    action->run([actions = m_actions, announcer = m_container.read(announcerProvider), id, address]() -> QCoro::Task<> {
        auto deleting = actions->deleteAlias(id);
        co_await std::move(deleting);
        announcer->say(l10n::tr().mail.alias.deleted(address));
    });
}

}  // namespace korvel
