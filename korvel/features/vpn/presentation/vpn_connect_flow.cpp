#include "features/vpn/presentation/vpn_connect_flow.h"

#include "api/shared_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/vpn_home_rules.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"
#include "vpn_logging.h"

#include "errors.h"

namespace korvel {

// Whether the screen that started a connect is still shown: its snackbars need it.
struct VpnConnectScreen {
    bool shown = true;
    std::shared_ptr<ui::SnackbarQueue> snackbar;

    void notify(const QString& text) const
    {
        if (shown)
            snackbar->show(text);
    }
};

namespace {

bool busy(EngineStage stage)
{
    return stage == EngineStage::connecting || stage == EngineStage::initializing;
}

// The first link of the chosen subscription's configuration, else the first line of the
// service's link body; none when neither can be read.
QCoro::Task<std::optional<QString>> resolveCurrentServiceUri(ProviderContainer& container, MobileService service)
{
    if (!container.read(magicLinkSessionAccessToken))
        co_return std::nullopt;
    try {
        auto listing = container.future(myVpnSubscriptionsProvider);
        const auto subscriptions = co_await std::move(listing);
        if (const auto chosen = pickSubscriptionForService(subscriptions, service)) {
            auto reading = container.future(vpnConfigProvider(chosen->subId));
            const KorvelVpnConfig config = co_await std::move(reading);
            if (!config.uris.isEmpty())
                co_return config.uris.first();
        }
    } catch (...) {
        // The link body below is the second source.
    }
    try {
        auto fetching = container.future(serviceSublinkProvider(service.id));
        const MobileSublink sublink = co_await std::move(fetching);
        const QStringList lines = sublink.uriLines();
        if (!lines.isEmpty())
            co_return lines.first();
    } catch (...) {
        // Nothing to remember.
    }
    co_return std::nullopt;
}

// The typed rail: the service's subscription and its configuration. Returns whether the legacy
// connect should follow; throws what is neither a refusal nor a fall-back case.
QCoro::Task<bool> connectTyped(ProviderContainer& container, MobileService service, std::function<bool()> current)
{
    try {
        auto listing = container.future(myVpnSubscriptionsProvider);
        const auto subscriptions = co_await std::move(listing);
        if (!current())
            co_return false;
        const auto chosen = pickSubscriptionForService(subscriptions, service);
        if (!chosen) {
            qCInfo(vpn::lcVpn).noquote() << "[vpn] no enabled subscription on typed rail → legacy fallback";
            co_return true;
        }
        auto reading = container.future(vpnConfigProvider(chosen->subId));
        const KorvelVpnConfig config = co_await std::move(reading);
        if (!current())
            co_return false;
        const QString label = chosen->name.value_or(service.name);
        if (!config.uris.isEmpty()) {
            auto persisting = persistActiveVpnServiceSelection(container, service, label, config.uris.first());
            co_await std::move(persisting);
            if (!current())
                co_return false;
        }
        auto connecting = container.read(v2rayEngineProvider)->connectByConfig(config, label);
        co_await std::move(connecting);
        co_return false;
    } catch (const EngineRefusedException& e) {
        qCInfo(vpn::lcVpn).noquote() << "[vpn] engine refused:" << e.toString();
        co_return false;
    } catch (const KorvelTransportException& e) {
        qCInfo(vpn::lcVpn).noquote() << "[vpn] typed-rail transport failure → legacy fallback:" << e.toString();
        co_return true;
    } catch (const KorvelApiException& e) {
        const Problem& problem = e.problem();
        if (typedRailOutcome(std::current_exception()) == TypedRailOutcome::fallback) {
            qCInfo(vpn::lcVpn).noquote() << QStringLiteral("[vpn] typed-rail %1 → legacy fallback").arg(problem.status);
            co_return true;
        }
        qCInfo(vpn::lcVpn).noquote()
            << QStringLiteral("[vpn] typed-rail %1 %2 — surfacing").arg(problem.status).arg(problem.code);
        throw;
    }
}

QCoro::Task<> connectService(ProviderContainer& container, std::shared_ptr<VpnConnectAttempts> attempts,
                             VpnConnectAttempts::Id attempt, std::shared_ptr<const VpnConnectScreen> screen,
                             MobileService service, QString accessToken)
{
    // Whether the attempt goes on to its next step. Signed out since the tap, it ends here rather
    // than connect with the account that is gone (or leave connecting to the time-out); the
    // account's reads answer at once after a sign-out, so this comes before the engine is reached.
    const auto current = [&container, attempts, attempt] {
        if (!attempts->isCurrent(attempt))
            return false;
        if (container.read(magicLinkSessionAccessToken))
            return true;
        detach(container.read(v2rayEngineProvider)->disconnect(QStringLiteral("sign_out")));
        return false;
    };
    bool fallback = false;
    try {
        auto typed = connectTyped(container, service, current);
        fallback = co_await std::move(typed);
        if (fallback && current()) {
            screen->notify(l10n::tr().vpn.home.fallbackConnection());
            auto resolving = resolveCurrentServiceUri(container, service);
            const auto link = co_await std::move(resolving);
            if (link && !link->isEmpty() && current()) {
                auto persisting = persistActiveVpnServiceSelection(container, service, service.name, *link);
                co_await std::move(persisting);
            }
            if (current()) {
                auto connecting = container.read(v2rayEngineProvider)->connectByService(service, accessToken);
                co_await std::move(connecting);
            }
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // A read that failed because the account signed out is the sign-out's doing, not a fault.
        const bool signedIn = container.read(magicLinkSessionAccessToken).has_value();
        if (current()) {
            // Ends the attempt now rather than leaving the button on "Cancel" until the time-out.
            attempts->end();
            detach(container.read(v2rayEngineProvider)->disconnect(QStringLiteral("home_connect_failed")));
            screen->notify(l10n::tr().vpn.home.connectFailed());
        }
        if (signedIn)
            reportUncaughtError(error);
    }
}

}  // namespace

VpnConnectFlow::VpnConnectFlow(ProviderContainer& container, Router& router)
    : m_container(container), m_router(router), m_attempts(container.read(vpnConnectAttemptsProvider)),
      m_screen(std::make_shared<VpnConnectScreen>())
{
    m_screen->snackbar = container.read(snackbarQueueProvider);
}

VpnConnectFlow::~VpnConnectFlow()
{
    m_screen->shown = false;
}

void VpnConnectFlow::toggle(const VpnPicks& picks, EngineStage stage)
{
    const std::shared_ptr<V2rayEngine> engine = m_container.read(v2rayEngineProvider);
    if (stage == EngineStage::connected || busy(stage)) {
        m_attempts->cancel();
        detach(clearActiveVpnSelection(m_container));
        detach(engine->disconnect(QStringLiteral("home_toggle")));
        return;
    }
    // A link connect reaches the engine at once: its attempt only ends a pending service connect
    // and arms the time-out.
    if (picks.node) {
        static_cast<void>(m_attempts->begin());
        engine->markConnectingPreflight(picks.node->name());
        detach(persistActiveVpnSublinkSelection(m_container, *picks.node));
        detach(engine->connectByUri(picks.node->rawUri(), picks.node->name()));
        return;
    }
    if (picks.dev) {
        static_cast<void>(m_attempts->begin());
        engine->markConnectingPreflight(picks.dev->name);
        detach(persistActiveVpnDevSelection(m_container, *picks.dev));
        detach(engine->connectByUri(picks.dev->rawUri, picks.dev->name));
        return;
    }
    if (!picks.service) {
        m_router.push(QStringLiteral("/vpn/locations"));
        return;
    }
    const std::optional<QString> token = m_container.read(magicLinkSessionAccessToken);
    if (!token) {
        m_router.go(QStringLiteral("/onboard/welcome"));
        return;
    }
    const VpnConnectAttempts::Id attempt = m_attempts->begin();
    engine->markConnectingPreflight(picks.service->name);
    detach(persistActiveVpnServiceSelection(m_container, *picks.service));
    detach(connectService(m_container, m_attempts, attempt, m_screen, *picks.service, *token));
}

}  // namespace korvel
