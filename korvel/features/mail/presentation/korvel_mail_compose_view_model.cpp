/*
 * Runs the compose page: it offers the active aliases as senders, checks the draft, sends it and
 * reports the outcome. send() passes the input through composeMail and starts a coroutine on
 * MailActions, whose outcome comes back to finish(). m_busy is set between the two and lets only
 * one message go at a time. A success shows a notice and closes the page; a refusal or failure
 * leaves it open with the reason in m_error.
 */
#include "features/mail/presentation/korvel_mail_compose_view_model.h"

#include "errors.h"
#include "features/mail/application/mail_compose.h"
#include "features/mail/application/mail_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include <QCoroTask>

namespace korvel {
namespace {

const ScreenRegistration kMailComposeScreen{{
    .id = QStringLiteral("KorvelMailCompose"),
    .folder = QStringLiteral("features/mail/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelMailComposeViewModel(context.container, context.page);
    },
}};

}  // namespace

KorvelMailComposeViewModel::KorvelMailComposeViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_page(std::move(page)), m_actions(container.read(mailActionsProvider)),
      m_snackbar(container.read(snackbarQueueProvider))
{
    // A failed list counts as no alias: sending stays impossible.
    m_subscription =
        container.listen(mailAliasesProvider,
                         [this](const AsyncValue<std::vector<MailAlias>>& aliases) {
                             m_active = aliases.hasValue() ? sendingAliases(aliases.value()) : std::vector<MailAlias>{};
                             emit aliasesChanged();
                             // Picks the first alias only while no sender is set, so a reload of
                             // the list does not override the user's choice. The list is announced
                             // first, so the page already has the entries when the sender arrives.
                             if (!m_sender && !m_active.empty()) {
                                 m_sender = m_active.front().localPart;
                                 emit senderChanged();
                             }
                         },
                         {.fireImmediately = true});
}

QStringList KorvelMailComposeViewModel::senderAddresses() const
{
    QStringList addresses;
    for (const MailAlias& alias : m_active)
        addresses.append(alias.address);
    return addresses;
}

// Runs over the same list as senderAddresses(), so an index means the same alias in both.
QStringList KorvelMailComposeViewModel::senderValues() const
{
    QStringList values;
    for (const MailAlias& alias : m_active)
        values.append(alias.localPart);
    return values;
}

void KorvelMailComposeViewModel::back()
{
    m_page.close();
}

void KorvelMailComposeViewModel::selectSender(const QString& localPart)
{
    if (m_sender == localPart)
        return;
    m_sender = localPart;
    emit senderChanged();
}

void KorvelMailComposeViewModel::send(const QString& to, const QString& subject, const QString& body)
{
    if (m_busy || m_active.empty())
        return;
    const auto composed = composeMail(m_sender, to, subject, body);
    // Nothing has been sent and m_busy is still false, so the user can correct the draft and try
    // again. Trimming comes before the check: a subject "Hi\n" passes as "Hi", while "Hi\nthere"
    // is refused as a line break.
    if (const auto* refusal = std::get_if<ComposeRefusal>(&composed)) {
        const auto& texts = l10n::tr().mail.composeScreen;
        m_error = *refusal == ComposeRefusal::lineBreak ? texts.oneLineHeaders() : texts.missingFields();
        emit stateChanged();
        return;
    }
    const ComposedMail& mail = std::get<ComposedMail>(composed);
    // Set before the coroutine starts, because a QCoro task runs at once up to its first
    // suspension.
    m_busy = true;
    m_error.clear();
    emit stateChanged();
    // The lambda captures nothing and takes what it needs as parameters. Those are copied into the
    // coroutine's frame, whereas captures would be gone once send() returns; they also keep the
    // MailActions alive during the call.
    auto sending = [](std::shared_ptr<MailActions> actions,
                      ComposedMail mail) -> QCoro::Task<std::pair<std::optional<MailSendResult>, std::exception_ptr>> {
        // The exception is turned into a value, so success and failure reach finish() the same
        // way, with exactly one of the pair set.
        try {
            auto running = actions->send(mail.fromAlias, mail.to, mail.subject, mail.body);
            const MailSendResult result = co_await std::move(running);
            co_return std::make_pair(std::optional<MailSendResult>(result), std::exception_ptr());
        } catch (...) {
            co_return std::make_pair(std::optional<MailSendResult>(), std::current_exception());
        }
    };
    // The outcome only arrives while this screen lives.
    QCoro::connect(sending(m_actions, mail), this,
                   [this](const auto& outcome) { finish(outcome.second, outcome.first); });
}

void KorvelMailComposeViewModel::finish(std::exception_ptr error, const std::optional<MailSendResult>& result)
{
    m_busy = false;
    if (result) {
        emit stateChanged();
        const QString notice = l10n::tr().mail.composeScreen.sentToday(result->sentToday, result->dailySendLimit);
        m_snackbar->show(notice);
        emit sent(notice);
        // Closing comes last, so that nothing above runs on a page already on its way out.
        m_page.close();
        return;
    }
    // An exception_ptr can only be examined by throwing it again. It must not be null, which holds
    // because a missing result comes with an exception. An API refusal shows its own title,
    // anything else the general text.
    try {
        std::rethrow_exception(error);
    } catch (const KorvelApiException& refused) {
        m_error = refused.problem().title;
    } catch (...) {
        m_error = l10n::tr().mail.composeScreen.sendFailed();
    }
    emit stateChanged();
}

}  // namespace korvel
