#include "features/vpn/application/vpn_engine_providers.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "state/notifier_provider.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include <QUuid>

namespace korvel {

namespace {

const Provider<std::shared_ptr<V2rayEngine>> v2rayEngineInstanceProvider{
    QStringLiteral("v2rayEngineInstanceProvider"), [](Ref ref) {
        V2rayEngine::Options options;
        options.account = ref.watch(mobileVpnClientProvider);
        options.desktop = ref.read(vpnDesktopEnvironmentProvider);
        // The clock of the run (the container keeps it alive as long as the engine).
        options.clock = ref.read(clockProvider).get();
        options.desktop.clock = options.clock;
        try {
            options.preferences = ref.read(sharedPreferencesProvider);
        } catch (const std::exception&) {
            options.preferences = nullptr;
        }
        auto engine = std::make_shared<V2rayEngine>(std::move(options));
        // The log buffer lives for the run.
        engine->setLog(ref.read(vpnLogProvider).get());
        return engine;
    }};

}  // namespace

const Provider<vpn::DesktopVpnEnvironment> vpnDesktopEnvironmentProvider{
    QStringLiteral("vpnDesktopEnvironmentProvider"), [](Ref) { return vpn::DesktopVpnEnvironment{}; }};

const Provider<std::shared_ptr<V2rayEngine>> v2rayEngineProvider{
    QStringLiteral("v2rayEngineProvider"), [](Ref ref) { return watchNotifier(ref, v2rayEngineInstanceProvider); }};

const Provider<EngineSnapshot> engineSnapshotProvider{
    QStringLiteral("engineSnapshotProvider"), [](Ref ref) { return ref.watch(v2rayEngineProvider)->snapshot(); }};

const Provider<std::shared_ptr<VpnConnectAttempts>> vpnConnectAttemptsProvider{
    QStringLiteral("vpnConnectAttemptsProvider"), [](Ref ref) {
        auto snackbar = ref.read(snackbarQueueProvider);
        // Read, not watched: the engine is the run's, and the attempts follow its stages themselves.
        return std::make_shared<VpnConnectAttempts>(ref.read(v2rayEngineProvider), ref.read(clockProvider), [snackbar] {
            snackbar->show(l10n::tr().vpn.home.connectionTimedOut());
        });
    }};

const Provider<std::shared_ptr<VpnUsageReporter>> vpnUsageReporterProvider{
    QStringLiteral("vpnUsageReporterProvider"), [](Ref ref) {
        const std::shared_ptr<MagicLinkSession> session = ref.read(magicLinkSessionProvider);
        auto reporter = std::make_shared<VpnUsageReporter>(
            ref.read(mobileVpnClientProvider),
            VpnUsageReporter::Sources{
                .accessToken =
                    [session] {
                        const auto& bundle = session->bundle();
                        if (!bundle || bundle->tokens().accessToken().isEmpty())
                            throw std::logic_error("magic-link session signed out");
                        return bundle->tokens().accessToken();
                    },
                .newSessionId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
                .accountNodeId = [ref] { return ref.read(activeVpnNodeIdProvider.provider()); },
            });
        // Follows the engine itself rather than watching its snapshot, so the reporter is made once.
        const std::shared_ptr<V2rayEngine> engine = ref.read(v2rayEngineProvider);
        const auto connection =
            QObject::connect(engine.get(), &V2rayEngine::changed, [weak = std::weak_ptr(reporter), raw = engine.get()] {
                if (auto alive = weak.lock())
                    alive->onSnapshot(raw->snapshot());
            });
        reporter->onSnapshot(engine->snapshot());
        ref.onDispose([connection, weak = std::weak_ptr(reporter)] {
            QObject::disconnect(connection);
            if (auto alive = weak.lock())
                alive->dispose();
        });
        return reporter;
    }};

}  // namespace korvel
