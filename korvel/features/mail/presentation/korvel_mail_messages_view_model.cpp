#include "features/mail/presentation/korvel_mail_messages_view_model.h"

#include "features/mail/application/mail_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kMailMessagesScreen{{
    .id = QStringLiteral("KorvelMailMessages"),
    .folder = QStringLiteral("features/mail/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelMailMessagesViewModel(context.container, context.router, context.page);
    },
}};

}  // namespace

QList<MailMessageRow> mailMessageRows(const MailMessagesPage& page)
{
    const auto& texts = l10n::tr().mail.messagesScreen;
    QList<MailMessageRow> rows;
    for (const MailMessageSummary& message : page.messages) {
        const bool inbound = message.isInbound();
        rows.append({message.id, inbound, inbound ? texts.inbound() : texts.outbound(),
                     inbound ? message.fromAddr : message.toAddr,
                     message.subject.isEmpty() ? texts.noSubject() : message.subject, message.hasBody});
    }
    return rows;
}

KorvelMailMessagesViewModel::KorvelMailMessagesViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                                         QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_tab(QLatin1String(kMailDirectionAll))
{
    bind();
}

KorvelMailMessagesViewModel::~KorvelMailMessagesViewModel() = default;

void KorvelMailMessagesViewModel::bind()
{
    auto next = std::make_unique<ui::ProviderListModel<MailMessageRow>>(
        m_container, mailMessagesProvider(m_tab),
        std::function<QList<MailMessageRow>(const MailMessagesPage&)>(&mailMessageRows),
        QList<ui::ProviderListModel<MailMessageRow>::Role>{
            {"messageId", [](const MailMessageRow& row) { return QVariant(row.id); }},
            {"inbound", [](const MailMessageRow& row) { return QVariant(row.inbound); }},
            {"badge", [](const MailMessageRow& row) { return QVariant(row.badge); }},
            {"counterpart", [](const MailMessageRow& row) { return QVariant(row.counterpart); }},
            {"subject", [](const MailMessageRow& row) { return QVariant(row.subject); }},
            {"hasBody", [](const MailMessageRow& row) { return QVariant(row.hasBody); }},
        });
    // The page may still hold the old list until it hears of the change.
    if (m_messages)
        m_messages.release()->deleteLater();
    m_messages = std::move(next);
}

void KorvelMailMessagesViewModel::back()
{
    m_page.close();
}

void KorvelMailMessagesViewModel::selectTab(const QString& key)
{
    if (key == m_tab
        || (key != QLatin1String(kMailDirectionAll) && key != QLatin1String(kMailDirectionInbound)
            && key != QLatin1String(kMailDirectionOutbound)))
        return;
    m_tab = key;
    bind();
    emit tabChanged();
}

void KorvelMailMessagesViewModel::reload()
{
    m_container.invalidate(mailMessagesProvider(m_tab));
}

void KorvelMailMessagesViewModel::open(const QString& id, bool hasBody)
{
    if (hasBody)
        m_router.push(RouteTable::location(QStringLiteral("/mail/messages/:id"), {{QStringLiteral("id"), id}}));
}

}  // namespace korvel
