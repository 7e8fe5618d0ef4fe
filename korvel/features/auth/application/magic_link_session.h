#pragma once

#include "features/auth/data/mobile_auth_bundle.h"
#include "platform/event_reporting.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvel {

class MagicLinkAuthClient;
class SecureStore;

// The signed-in state of the run: the current bundle, kept in the keychain, replaced on sign-in
// and on each token refresh, dropped on sign-out. A bundle is never changed in place, so the
// identity of the bundle object tells an operation that waited whether the state moved on.
class MagicLinkSession final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MagicLinkSession)

public:
    static constexpr char kStorageKey[] = "korvel.magic_link_session.v1";
    static constexpr char kBreadcrumbCategory[] = "auth.magic_link";
    static constexpr Duration kWhoamiTimeout = std::chrono::seconds(5);
    static constexpr Duration kProbeRefreshTimeout = std::chrono::seconds(8);

    using Bundle = std::shared_ptr<const MobileAuthBundle>;
    // Where diagnostic breadcrumbs go: the crash reporter's addBreadcrumb.
    using BreadcrumbSink = std::function<void(Breadcrumb)>;

    // One token refresh, shared by everybody who needs a new pair while it runs.
    class RefreshFlight;

    // What a call that met a 401 gets to repeat with: the new pair and the bundle it refreshed.
    struct Renewal {
        MobileTokenPair tokens;
        Bundle refreshed;
    };

    MagicLinkSession(SecureStore& store, MagicLinkAuthClient* client, Bundle initialBundle = {},
                     Clock& clock = Clock::system(), BreadcrumbSink breadcrumbs = {}, QObject* parent = nullptr);
    ~MagicLinkSession() override;

    // The stored bundle, or none when there is none or it cannot be read (the entry is kept).
    [[nodiscard]] static QCoro::Task<std::optional<MobileAuthBundle>> restore(SecureStore& store,
                                                                              BreadcrumbSink breadcrumbs);

    [[nodiscard]] bool isSignedIn() const { return bool(m_bundle); }
    [[nodiscard]] const Bundle& bundle() const { return m_bundle; }
    [[nodiscard]] MagicLinkAuthClient* client() const { return m_client; }

    // Installs and stores `bundle`; listeners are told after the write, or later through
    // flushPendingNotification when `deferNotify` is set.
    QCoro::Task<> signIn(MobileAuthBundle bundle, bool deferNotify = false);
    // Ends the session: listeners at once, the refresh token revoked in the background, the
    // stored entry deleted.
    QCoro::Task<> signOut();
    // The start-up check of a restored bundle: who-am-I, and one refresh when it answers 401.
    QCoro::Task<> probeFreshness();
    void flushPendingNotification();

    // For calls that met a 401 with `unauthorized`'s bundle: the refreshed pair to repeat the
    // call with, or none when the call's 401 must reach the caller. A refused refresh signs out.
    [[nodiscard]] QCoro::Task<std::optional<Renewal>> renewAfterUnauthorized(MagicLinkAuthClient& client);

signals:
    // Sign-in, sign-out and the end of each token refresh; emitted synchronously.
    void changed();

private:
    struct Outcome {
        MobileTokenPair tokens;
        std::shared_ptr<RefreshFlight> startedFlight;
    };
    [[nodiscard]] QCoro::Task<Outcome> singleFlightRefresh(MagicLinkAuthClient& client, QString refreshToken);
    std::shared_ptr<RefreshFlight> startRefresh(MagicLinkAuthClient& client, QString refreshToken);
    void releaseFlight(const std::shared_ptr<RefreshFlight>& flight);
    QCoro::Task<> clearStored();
    [[nodiscard]] bool isStillSignedInAs(const Bundle& reference) const;
    // Revokes the refresh token on the server without anyone waiting; a failure is only reported.
    static void revokeInBackground(MagicLinkAuthClient* client, QString refreshToken, BreadcrumbSink breadcrumbs);
    // A breadcrumb of the session's category carrying the failure's text under "error".
    static void report(const BreadcrumbSink& sink, const char* level, const char* message,
                       const std::exception_ptr& error);

    SecureStore& m_store;
    MagicLinkAuthClient* m_client;
    Clock& m_clock;
    BreadcrumbSink m_breadcrumbs;
    Bundle m_bundle;
    std::shared_ptr<RefreshFlight> m_inflightRefresh;
    bool m_clearPending = false;
    bool m_notifyPending = false;
};

}  // namespace korvel
