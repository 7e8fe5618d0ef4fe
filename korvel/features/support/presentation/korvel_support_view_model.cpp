#include "features/support/presentation/korvel_support_view_model.h"

#include "app_settings.h"
#include "features/support/application/support_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/platform_providers.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/settled.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

const ScreenRegistration kSupportScreen{{
    .id = QStringLiteral("KorvelSupport"),
    .folder = QStringLiteral("features/support/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelSupportViewModel(context.container, context.router, context.page);
    },
}};

QCoro::Task<> launchDetached(std::shared_ptr<UrlLauncher> launcher, QUrl url)
{
    try {
        auto launching = launcher->launch(url);
        co_await std::move(launching);
    } catch (...) {
        // Nothing is shown when no browser opens the page.
    }
}

}  // namespace

TicketRow ticketRow(const SupportTicket& ticket)
{
    QStringList meta{QLatin1Char('#') + QString::number(ticket.id)};
    const std::optional<QString>& time = ticket.updatedAt ? ticket.updatedAt : ticket.createdAt;
    if (time && !time->isEmpty())
        meta.append(*time);
    return {ticket.id, ticket.subject.isEmpty() ? ticket.body : ticket.subject, meta.join(QStringLiteral("  \u00b7  ")),
            ticket.status.toUpper(), ticket.isOpen()};
}

QString activeCountLine(qsizetype count)
{
    return l10n::tr().support.activeCount(count);
}

bool canSendTicket(const QString& subject, const QString& message)
{
    return !subject.trimmed().isEmpty() && !message.trimmed().isEmpty();
}

KorvelSupportViewModel::KorvelSupportViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                               QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_controller(container.read(supportControllerProvider))
{
    m_tickets = std::make_unique<ui::ProviderListModel<TicketRow>>(
        container, ticketsListProvider, std::function<QList<TicketRow>(const SupportTicketList&)>([](const auto& list) {
            QList<TicketRow> rows;
            for (const SupportTicket& ticket : list.tickets)
                rows.append(ticketRow(ticket));
            return rows;
        }),
        QList<ui::ProviderListModel<TicketRow>::Role>{
            {"ticketId", [](const TicketRow& row) { return QVariant(row.id); }},
            {"title", [](const TicketRow& row) { return QVariant(row.title); }},
            {"meta", [](const TicketRow& row) { return QVariant(row.meta); }},
            {"status", [](const TicketRow& row) { return QVariant(row.status); }},
            {"open", [](const TicketRow& row) { return QVariant(row.open); }},
        });
    m_subscription = container.listen(ticketsListProvider,
                                      [this](const AsyncValue<SupportTicketList>& value) {
                                          m_list = value;
                                          emit listChanged();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit listChanged(); });
}

KorvelSupportViewModel::~KorvelSupportViewModel() = default;

ui::AsyncState KorvelSupportViewModel::state() const
{
    return ui::AsyncState::of(m_list);
}

ui::AsyncListModel* KorvelSupportViewModel::tickets() const
{
    return m_tickets.get();
}

QString KorvelSupportViewModel::countLine() const
{
    return m_list.hasValue() ? activeCountLine(qsizetype(m_list.value().tickets.size())) : QString();
}

void KorvelSupportViewModel::back()
{
    m_page.back(QStringLiteral("/settings"));
}

void KorvelSupportViewModel::retry()
{
    m_container.invalidate(ticketsListProvider);
}

void KorvelSupportViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    m_container.invalidate(ticketsListProvider);
    QCoro::connect(ui::settled(m_container.future(ticketsListProvider)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

void KorvelSupportViewModel::openTicket(qint64 id)
{
    m_router.push(RouteTable::location(QStringLiteral("/settings/support/ticket/:id"), {{QStringLiteral("id"), id}}));
}

void KorvelSupportViewModel::openDocs()
{
    const QUrl help(QStringLiteral("https://") + QLatin1String(settings::kMakerHost) + QStringLiteral("/help"));
    launchDetached(m_container.read(urlLauncherProvider), help);
}

bool KorvelSupportViewModel::canSend(const QString& subject, const QString& message)
{
    return canSendTicket(subject, message);
}

void KorvelSupportViewModel::send(ui::ActionState* action, const QString& subject, const QString& message)
{
    if (!action || !canSendTicket(subject, message))
        return;
    action->run([controller = m_controller, announcer = m_container.read(announcerProvider),
                 subject = subject.trimmed(), message = message.trimmed()]() -> QCoro::Task<> {
        auto creating = controller->create(message, subject);
        co_await std::move(creating);
        announcer->say(l10n::tr().support.sheet.sent());
    });
}

}  // namespace korvel
