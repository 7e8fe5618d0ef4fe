#include "features/support/presentation/korvel_ticket_detail_view_model.h"

#include "features/support/application/support_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/settled.h"

namespace korvel {
namespace {

const ScreenRegistration kTicketDetailScreen{{
    .id = QStringLiteral("KorvelTicketDetail"),
    .folder = QStringLiteral("features/support/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelTicketDetailViewModel(context.container, context.page,
                                               context.arguments.value(QStringLiteral("id")).toLongLong());
    },
}};

}  // namespace

MessageRow messageRow(const TicketMessage& message)
{
    const auto& texts = l10n::tr().support.ticket;
    const QString author = message.isStaff ? message.authorName.value_or(texts.staffFallback()) : texts.you();
    return {author.toUpper(), message.createdAt.value_or(QString()), message.body, message.isStaff};
}

KorvelTicketDetailViewModel::KorvelTicketDetailViewModel(ProviderContainer& container, PageHandle page, qint64 id,
                                                         QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page)), m_id(id)
{
    m_messages = std::make_unique<ui::ProviderListModel<MessageRow>>(
        container, ticketDetailProvider(id),
        std::function<QList<MessageRow>(const SupportTicketDetail&)>([](const SupportTicketDetail& detail) {
            QList<MessageRow> rows;
            for (const TicketMessage& message : detail.messages)
                rows.append(messageRow(message));
            return rows;
        }),
        QList<ui::ProviderListModel<MessageRow>::Role>{
            {"author", [](const MessageRow& row) { return QVariant(row.author); }},
            {"time", [](const MessageRow& row) { return QVariant(row.time); }},
            {"body", [](const MessageRow& row) { return QVariant(row.body); }},
            {"staff", [](const MessageRow& row) { return QVariant(row.staff); }},
        });
    m_subscription = container.listen(ticketDetailProvider(id),
                                      [this](const AsyncValue<SupportTicketDetail>& value) {
                                          if (value.hasValue())
                                              tellReplies(value.value());
                                          m_detail = value;
                                          emit detailChanged();
                                      },
                                      {.fireImmediately = true});
}

void KorvelTicketDetailViewModel::tellReplies(const SupportTicketDetail& detail)
{
    const qsizetype count = detail.messages.size();
    if (m_seenMessages >= 0) {
        // The newest of the support team's messages that came since the thread last showed.
        for (qsizetype i = count - 1; i >= m_seenMessages; --i) {
            const TicketMessage& message = detail.messages[i];
            if (!message.isStaff)
                continue;
            const auto& texts = l10n::tr().support.ticket;
            m_container.read(announcerProvider)
                ->say(texts.replyArrived(message.authorName.value_or(texts.staffFallback())));
            break;
        }
    }
    m_seenMessages = count;
}

KorvelTicketDetailViewModel::~KorvelTicketDetailViewModel() = default;

const SupportTicketDetail* KorvelTicketDetailViewModel::detail() const
{
    return m_detail.hasValue() ? &m_detail.value() : nullptr;
}

ui::AsyncState KorvelTicketDetailViewModel::state() const
{
    return ui::AsyncState::of(m_detail);
}

ui::AsyncListModel* KorvelTicketDetailViewModel::messages() const
{
    return m_messages.get();
}

QString KorvelTicketDetailViewModel::subject() const
{
    return detail() ? detail()->subject : QString();
}

QString KorvelTicketDetailViewModel::status() const
{
    return detail() ? detail()->status.toUpper() : QString();
}

bool KorvelTicketDetailViewModel::closed() const
{
    return detail() && detail()->status.toLower() == QStringLiteral("closed");
}

QString KorvelTicketDetailViewModel::number() const
{
    return detail() ? QLatin1Char('#') + QString::number(detail()->id) : QString();
}

void KorvelTicketDetailViewModel::back()
{
    m_page.back(QStringLiteral("/settings/support"));
}

void KorvelTicketDetailViewModel::retry()
{
    m_container.invalidate(ticketDetailProvider(m_id));
}

void KorvelTicketDetailViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(ticketDetailProvider(m_id));
    QCoro::connect(ui::settled(m_container.future(ticketDetailProvider(m_id))), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

}  // namespace korvel
