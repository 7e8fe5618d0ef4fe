/*
 * Loads the mailbox's overview, aliases and messages, and carries out sending and alias changes.
 * Both sides wrap the client request in a function of the token and hand it to withAutoRefresh,
 * which can run it again with a new token. The providers watch the client, and the overview and
 * lists also watch the session, so they reload when these change. MailActions reads the client at
 * the moment of the call instead, and after a success invalidates the providers whose data the
 * change affects.
 */
#include "features/mail/application/mail_providers.h"

#include "features/auth/application/auth_providers.h"

#include <functional>

namespace korvel {
QCoro::Task<MailSendResult> MailActions::send(QString fromAlias, QString to, QString subject, QString body) const
{
    const auto client = m_ref.read(mailClientProvider);
    // The closure holds copies of the client and the four texts, so a second run after a token
    // refresh sends the same message.
    std::function<QCoro::Task<MailSendResult>(QString)> call = [=](QString token) {
        return client->send(std::move(token), fromAlias, to, subject, body);
    };
    auto running = withAutoRefresh<MailSendResult>(m_ref, std::move(call));
    // A failure is thrown here, so the invalidations below are skipped. m_ref is used after the
    // suspension, so the caller must keep this MailActions alive until the task ends.
    const MailSendResult result = co_await std::move(running);
    m_ref.invalidate(mailOverviewProvider);
    // The family holds a separate value for each key, so each one is invalidated by name. A new
    // direction key has to be added here too, or its page would stay old after a send.
    for (const char* direction : {kMailDirectionAll, kMailDirectionInbound, kMailDirectionOutbound})
        m_ref.invalidate(mailMessagesProvider(QLatin1String(direction)));
    co_return result;
}

QCoro::Task<MailAlias> MailActions::createAlias(QString type, std::optional<QString> label,
                                                std::optional<QString> forwardTo) const
{
    const auto client = m_ref.read(mailClientProvider);
    std::function<QCoro::Task<MailAlias>(QString)> call = [=](QString token) {
        return client->createAlias(std::move(token), type, label, forwardTo);
    };
    auto running = withAutoRefresh<MailAlias>(m_ref, std::move(call));
    const MailAlias created = co_await std::move(running);
    // Reached only once the alias exists, so the reload can already find it.
    refreshLists();
    co_return created;
}

QCoro::Task<MailAlias> MailActions::updateAlias(QString id, QString label, std::optional<QString> forwardTo,
                                                bool active) const
{
    const auto client = m_ref.read(mailClientProvider);
    std::function<QCoro::Task<MailAlias>(QString)> call = [=](QString token) {
        return client->updateAlias(std::move(token), id, label, forwardTo, active);
    };
    auto running = withAutoRefresh<MailAlias>(m_ref, std::move(call));
    const MailAlias updated = co_await std::move(running);
    refreshLists();
    co_return updated;
}

QCoro::Task<> MailActions::deleteAlias(QString id) const
{
    const auto client = m_ref.read(mailClientProvider);
    std::function<QCoro::Task<>(QString)> call = [=](QString token) {
        return client->deleteAlias(std::move(token), id);
    };
    // A deletion has no result to return; finishing without an exception is the success.
    auto running = withAutoRefresh<void>(m_ref, std::move(call));
    co_await std::move(running);
    refreshLists();
}

// Shared by the three alias changes. The overview goes along with the alias list, while the
// message pages are left as they are.
void MailActions::refreshLists() const
{
    m_ref.invalidate(mailAliasesProvider);
    m_ref.invalidate(mailOverviewProvider);
}

const AsyncProvider<std::optional<MailOverview>> mailOverviewProvider{
    QStringLiteral("mailOverviewProvider"), [](Ref ref) -> QCoro::Task<std::optional<MailOverview>> {
        // The session is watched before the early return, so this provider still depends on it
        // while signed out and runs again on sign-in.
        if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
            co_return std::nullopt;
        const auto client = ref.watch(mailClientProvider);
        std::function<QCoro::Task<MailOverview>(QString)> call = [client](QString token) {
            return client->overview(std::move(token));
        };
        // `ref` is moved away here, so whatever has to be watched must be watched above.
        auto running = withAutoRefresh<MailOverview>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

const AsyncProvider<std::vector<MailAlias>> mailAliasesProvider{
    QStringLiteral("mailAliasesProvider"), [](Ref ref) -> QCoro::Task<std::vector<MailAlias>> {
        // Being signed out is not an error here: the page gets an empty list instead of a failure.
        if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
            co_return std::vector<MailAlias>{};
        const auto client = ref.watch(mailClientProvider);
        std::function<QCoro::Task<std::vector<MailAlias>>(QString)> call = [client](QString token) {
            return client->aliases(std::move(token));
        };
        auto running = withAutoRefresh<std::vector<MailAlias>>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

const AsyncProviderFamily<MailMessagesPage, QString> mailMessagesProvider{
    QStringLiteral("mailMessagesProvider"), [](Ref ref, QString key) -> QCoro::Task<MailMessagesPage> {
        if (!ref.watch(magicLinkSessionProvider)->isSignedIn())
            co_return MailMessagesPage{};
        const auto client = ref.watch(mailClientProvider);
        std::optional<QString> direction;
        // "all" is a key of this app only and leaves the direction unset; another key, such as
        // "inbound", is passed on as it is.
        if (key != QLatin1String(kMailDirectionAll))
            direction = key;
        std::function<QCoro::Task<MailMessagesPage>(QString)> call = [client, direction](QString token) {
            return client->messages(std::move(token), direction);
        };
        auto running = withAutoRefresh<MailMessagesPage>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

// Keyed by message id. The MailActions methods do not invalidate it, so a message already loaded
// stays as it is after a send or an alias change.
const AsyncProviderFamily<MailMessageDetail, QString> mailMessageProvider{
    QStringLiteral("mailMessageProvider"), [](Ref ref, QString id) -> QCoro::Task<MailMessageDetail> {
        const auto client = ref.watch(mailClientProvider);
        std::function<QCoro::Task<MailMessageDetail>(QString)> call = [client, id](QString token) {
            return client->message(std::move(token), id);
        };
        auto running = withAutoRefresh<MailMessageDetail>(std::move(ref), std::move(call));
        co_return co_await std::move(running);
    }};

// The actions object keeps a copy of this provider's Ref and does its later reads and
// invalidations through it.
const Provider<std::shared_ptr<MailActions>> mailActionsProvider{
    QStringLiteral("mailActionsProvider"), [](Ref ref) { return std::make_shared<MailActions>(ref); }};

}  // namespace korvel
