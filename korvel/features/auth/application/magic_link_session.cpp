#include "features/auth/application/magic_link_session.h"

#include "features/auth/data/error_text.h"
#include "features/auth/data/magic_link_auth_client.h"
#include "platform/secure_store.h"
#include "util/timeout.h"

#include <QPointer>

namespace korvel {

class MagicLinkSession::RefreshFlight final {
public:
    // Resolves to the flight's pair; rethrows its failure.
    static QCoro::Task<MobileTokenPair> wait(std::shared_ptr<RefreshFlight> flight)
    {
        Awaiter awaiter{std::move(flight)};
        co_return co_await awaiter;
    }

    void settle()
    {
        m_done = true;
        for (const auto handle : std::exchange(m_waiters, {}))
            handle.resume();
    }

    std::optional<MobileTokenPair> pair;
    std::exception_ptr error;

private:
    struct Awaiter {
        std::shared_ptr<RefreshFlight> flight;
        bool await_ready() const noexcept { return flight->m_done; }
        void await_suspend(std::coroutine_handle<> handle) { flight->m_waiters.push_back(handle); }
        MobileTokenPair await_resume() const
        {
            if (flight->error)
                std::rethrow_exception(flight->error);
            return *flight->pair;
        }
    };

    bool m_done = false;
    std::vector<std::coroutine_handle<>> m_waiters;
};

namespace {

QString storageKey()
{
    return QString::fromLatin1(MagicLinkSession::kStorageKey);
}

// The back end refused the refresh token itself.
bool isRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const MagicLinkException& e) {
        return e.statusCode() == 401 || e.statusCode() == 403;
    } catch (...) {
        return false;
    }
}

}  // namespace

MagicLinkSession::MagicLinkSession(SecureStore& store, MagicLinkAuthClient* client, Bundle initialBundle, Clock& clock,
                                   BreadcrumbSink breadcrumbs, QObject* parent)
    : QObject(parent), m_store(store), m_client(client), m_clock(clock), m_breadcrumbs(std::move(breadcrumbs)),
      m_bundle(std::move(initialBundle))
{
}

MagicLinkSession::~MagicLinkSession() = default;

QCoro::Task<std::optional<MobileAuthBundle>> MagicLinkSession::restore(SecureStore& store, BreadcrumbSink breadcrumbs)
{
    const QString key = storageKey();
    std::optional<MobileAuthBundle> restored;
    std::exception_ptr failure;
    try {
        auto read = store.read(key);
        const std::optional<QString> text = co_await std::move(read);
        if (text && !text->isEmpty()) {
            const Json value = json::parse(text->toUtf8());
            if (!value.is_object())
                throw DataFormatError("the stored session is not a JSON object");
            restored = MobileAuthBundle::fromJson(value);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        report(breadcrumbs, "warning", "MagicLinkSession.restore failed", failure);
    co_return restored;
}

QCoro::Task<> MagicLinkSession::signIn(MobileAuthBundle bundle, bool deferNotify)
{
    const QPointer<MagicLinkSession> self(this);
    const Bundle installed = std::make_shared<const MobileAuthBundle>(std::move(bundle));
    m_bundle = installed;
    if (m_clearPending) {
        auto clearing = clearStored();
        co_await std::move(clearing);
        if (!self)
            co_return;
    }
    const QString key = storageKey();
    const QString text = QString::fromUtf8(json::serialize(installed->toJson()));
    try {
        auto writing = m_store.write(key, text);
        co_await std::move(writing);
    } catch (...) {
        // The session works from memory for this run; the keychain keeps what it held.
    }
    if (!self)
        co_return;
    if (deferNotify)
        m_notifyPending = true;
    else
        emit changed();
}

QCoro::Task<> MagicLinkSession::signOut()
{
    if (!m_bundle) {
        if (m_clearPending) {
            auto clearing = clearStored();
            co_await std::move(clearing);
        }
        co_return;
    }
    QString refreshToken = m_bundle->tokens().refreshToken();
    m_bundle.reset();
    m_inflightRefresh.reset();
    m_notifyPending = false;
    emit changed();
    if (m_client)
        revokeInBackground(m_client, std::move(refreshToken), m_breadcrumbs);
    auto clearing = clearStored();
    co_await std::move(clearing);
}

QCoro::Task<> MagicLinkSession::clearStored()
{
    const QPointer<MagicLinkSession> self(this);
    const QString key = storageKey();
    std::exception_ptr failure;
    try {
        auto removing = m_store.remove(key);
        co_await std::move(removing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_clearPending = bool(failure);
    if (failure)
        report(m_breadcrumbs, "error", "MagicLinkSession._clear failed", failure);
}

void MagicLinkSession::flushPendingNotification()
{
    if (!m_notifyPending)
        return;
    m_notifyPending = false;
    emit changed();
}

QCoro::Task<> MagicLinkSession::probeFreshness()
{
    if (!m_client || !m_bundle)
        co_return;
    const QPointer<MagicLinkSession> self(this);
    const Bundle checked = m_bundle;

    std::optional<bool> accepted;
    try {
        auto asking = m_client->whoami(checked->tokens().accessToken());
        auto limited = withTimeout(*this, m_clock, kWhoamiTimeout, std::move(asking), "who-am-I took longer than 5 s");
        accepted = co_await std::move(limited);
    } catch (...) {
        // Unreachable or slow back end: keep the session as it is.
    }
    if (!self || !accepted || *accepted || m_bundle != checked)
        co_return;

    std::exception_ptr failure;
    if (m_inflightRefresh) {
        // Whoever started it stores its pair.
        try {
            auto joining = RefreshFlight::wait(m_inflightRefresh);
            auto limited = withTimeout(*this, m_clock, kProbeRefreshTimeout, std::move(joining),
                                       "token refresh took longer than 8 s");
            co_await std::move(limited);
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        const auto flight = startRefresh(*m_client, checked->tokens().refreshToken());
        std::optional<MobileTokenPair> pair;
        try {
            auto waiting = RefreshFlight::wait(flight);
            auto limited = withTimeout(*this, m_clock, kProbeRefreshTimeout, std::move(waiting),
                                       "token refresh took longer than 8 s");
            pair = co_await std::move(limited);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        releaseFlight(flight);
        if (pair && m_bundle == checked) {
            auto storing = signIn(checked->copyWith(*pair));
            co_await std::move(storing);
        }
    }
    if (!self)
        co_return;
    if (failure && m_bundle == checked && isRefusal(failure)) {
        auto ending = signOut();
        co_await std::move(ending);
    }
}

std::shared_ptr<MagicLinkSession::RefreshFlight> MagicLinkSession::startRefresh(MagicLinkAuthClient& client,
                                                                                QString refreshToken)
{
    auto flight = std::make_shared<RefreshFlight>();
    m_inflightRefresh = flight;
    [](std::shared_ptr<RefreshFlight> f, MagicLinkAuthClient* c, QString token) -> QCoro::Task<> {
        try {
            auto call = c->refresh(std::move(token));
            f->pair = co_await std::move(call);
        } catch (...) {
            f->error = std::current_exception();
        }
        f->settle();
    }(flight, &client, std::move(refreshToken));
    return flight;
}

void MagicLinkSession::releaseFlight(const std::shared_ptr<RefreshFlight>& flight)
{
    if (m_inflightRefresh == flight)
        m_inflightRefresh.reset();
}

QCoro::Task<MagicLinkSession::Outcome> MagicLinkSession::singleFlightRefresh(MagicLinkAuthClient& client,
                                                                             QString refreshToken)
{
    if (m_inflightRefresh) {
        auto joining = RefreshFlight::wait(m_inflightRefresh);
        MobileTokenPair tokens = co_await std::move(joining);
        co_return Outcome{std::move(tokens), nullptr};
    }
    const QPointer<MagicLinkSession> self(this);
    const auto flight = startRefresh(client, std::move(refreshToken));
    std::optional<MobileTokenPair> tokens;
    std::exception_ptr failure;
    try {
        auto waiting = RefreshFlight::wait(flight);
        tokens = co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self)
            releaseFlight(flight);
        std::rethrow_exception(failure);
    }
    co_return Outcome{std::move(*tokens), flight};
}

QCoro::Task<std::optional<MagicLinkSession::Renewal>>
MagicLinkSession::renewAfterUnauthorized(MagicLinkAuthClient& client)
{
    const Bundle refreshed = m_bundle;
    if (!refreshed)
        co_return std::nullopt;

    const QPointer<MagicLinkSession> self(this);
    std::optional<Outcome> outcome;
    std::exception_ptr failure;
    try {
        auto refreshing = singleFlightRefresh(client, refreshed->tokens().refreshToken());
        outcome = co_await std::move(refreshing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        if (m_bundle == refreshed && isRefusal(failure)) {
            auto ending = signOut();
            co_await std::move(ending);
        }
        co_return std::nullopt;
    }

    if (outcome->startedFlight) {
        if (m_bundle != refreshed) {
            releaseFlight(outcome->startedFlight);
            co_return std::nullopt;
        }
        auto storing = signIn(refreshed->copyWith(outcome->tokens), true);
        co_await std::move(storing);
        if (!self)
            co_return std::nullopt;
        releaseFlight(outcome->startedFlight);
    } else if (!isStillSignedInAs(refreshed)) {
        co_return std::nullopt;
    }
    co_return Renewal{outcome->tokens, refreshed};
}

void MagicLinkSession::revokeInBackground(MagicLinkAuthClient* client, QString refreshToken, BreadcrumbSink breadcrumbs)
{
    [](MagicLinkAuthClient* c, QString token, BreadcrumbSink sink) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            auto call = c->logout(std::move(token));
            co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            report(sink, "warning", "MagicLinkSession._revokeOnBff failed", failure);
    }(client, std::move(refreshToken), std::move(breadcrumbs));
}

bool MagicLinkSession::isStillSignedInAs(const Bundle& reference) const
{
    return m_bundle && m_bundle->userId() == reference->userId();
}

void MagicLinkSession::report(const BreadcrumbSink& sink, const char* level, const char* message,
                              const std::exception_ptr& error)
{
    if (!sink)
        return;
    sink(Breadcrumb{QString::fromLatin1(kBreadcrumbCategory),
                    QString::fromLatin1(level),
                    QString::fromLatin1(message),
                    {{QStringLiteral("error"), errorText(error)}}});
}

}  // namespace korvel
