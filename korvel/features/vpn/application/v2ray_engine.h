#pragma once

#include "features/vpn/application/engine_snapshot.h"
#include "features/vpn/data/mobile_vpn_client.h"

#include "desktop/desktop_vpn_bridge.h"
#include "desktop/desktop_vpn_state.h"
#include "desktop/mihomo_controller.h"
#include "models/vpn_models.h"
#include "util/clock.h"
#include "vpn_settings_checks.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class PreferencesStore;

namespace vpn {
class VpnLogBuffer;
}

// A per-destination routing decision; the desktop engine produces none.
struct VpnRouteDecision {
    QString host;
    QString policy;
};

// The one VPN engine of the run: connects through the desktop proxy-core bridge, follows its
// states, guards a connect with an 18-second watchdog, reads the core's traffic totals while
// connected, and keeps the VPN settings in the preferences. Every change replaces `snapshot()` and
// emits `changed()`.
class V2rayEngine final : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kConnectWatchdog = std::chrono::seconds(18);
    static constexpr Duration kSwitchPause = std::chrono::milliseconds(300);
    static constexpr Duration kTrafficInterval = std::chrono::seconds(1);

    static constexpr char kKillSwitchKey[] = "korvel.vpn.kill_switch";
    static constexpr char kKillSwitchMigratedKey[] = "korvel.vpn.kill_switch_default_on_migrated";
    static constexpr char kRoutingModeKey[] = "korvel.vpn.routing_mode";
    static constexpr char kSmartRouteKey[] = "korvel.vpn.smart_route";
    static constexpr char kIpv6Key[] = "korvel.vpn.ipv6";
    static constexpr char kDnsServersKey[] = "korvel.vpn.dns_servers";
    static constexpr char kSmartRouteRulesKey[] = "korvel.vpn.smart_route_rules";
    static constexpr char kBlockedDomainsKey[] = "korvel.vpn.blocked_domains.v1";

    struct Options {
        // The account's VPN data client, for connects by the account's service.
        std::shared_ptr<MobileVpnClient> account;
        // None: every setting keeps its default and nothing is written.
        std::shared_ptr<PreferencesStore> preferences;
        vpn::DesktopVpnEnvironment desktop;
        Clock* clock = &Clock::system();
    };

    explicit V2rayEngine(Options options, QObject* parent = nullptr);
    ~V2rayEngine() override;
    Q_DISABLE_COPY_MOVE(V2rayEngine)

    // The engine log; none keeps only the console lines.
    void setLog(vpn::VpnLogBuffer* log);

    [[nodiscard]] const EngineSnapshot& snapshot() const { return m_snapshot; }
    // Connected, connecting, initializing, reasserting or disconnecting.
    [[nodiscard]] bool isLive() const;

    // Connects to one share link; the outcome is in the snapshot, the call never fails.
    QCoro::Task<> connectByUri(QString link, QString label);
    // Connects to the first link of an account service's subscription link; never fails.
    QCoro::Task<> connectByService(MobileService service, QString accessToken);
    // Connects to the first link of a subscription configuration; throws EngineRefusedException
    // (emptyUris) after publishing failed when it holds none.
    QCoro::Task<> connectByConfig(KorvelVpnConfig config, QString label);
    // Disconnects when live, waits 300 ms, then connects.
    QCoro::Task<> switchServer(QString link, QString label);
    // Stops the tunnel; the reason goes to the logs. Emits `stopRequested()` first, whoever asks.
    QCoro::Task<> disconnect(QString reason);
    // Publishes connecting at once, before any work.
    void markConnectingPreflight(const QString& label);

    // Desktop: nothing gathered in the background, no native log, no route decisions.
    [[nodiscard]] QList<qint64> consumeBackgroundThroughput() { return {}; }
    [[nodiscard]] QCoro::Task<QString> readNativeVpnLog() const;
    QCoro::Task<> clearNativeVpnLog() const;
    [[nodiscard]] QList<VpnRouteDecision> readRecentRouteDecisions() const { return {}; }

    [[nodiscard]] bool killSwitch() const { return m_killSwitch; }
    [[nodiscard]] VpnRoutingMode routingMode() const { return m_routingMode; }
    [[nodiscard]] bool ipv6() const { return m_ipv6; }
    [[nodiscard]] const QStringList& dnsServers() const { return m_dnsServers; }
    [[nodiscard]] QString dnsServersLabel() const { return m_dnsServers.join(QStringLiteral(", ")); }
    [[nodiscard]] const std::optional<QString>& smartRouteRules() const { return m_smartRouteRules; }
    // "Bundled", "<n> rules" or "Invalid rules".
    [[nodiscard]] QString smartRouteRulesLabel() const;
    [[nodiscard]] const QSet<QString>& blockedDomains() const { return m_blockedDomains; }

    QCoro::Task<> setKillSwitch(bool enabled);
    QCoro::Task<> setIpv6(bool enabled);
    QCoro::Task<> setRoutingMode(VpnRoutingMode mode);
    QCoro::Task<> setDnsServers(QStringList servers);
    QCoro::Task<vpn::VpnSmartRouteValidationResult> setSmartRouteRules(QString text);
    QCoro::Task<> resetSmartRouteRules();

    // The application is going away: disconnects and waits (running the event loop) until the core
    // has stopped. Runs on QCoreApplication::aboutToQuit.
    void stopBeforeQuit();

Q_SIGNALS:
    void changed();
    // A disconnect was asked for (by the user, a time-out, a server switch, the settings' reset, the
    // watchdog or the quit). A connect's own replacement of an earlier core does not emit it.
    void stopRequested();

private:
    void publish(EngineSnapshot snapshot);
    void logLine(const QString& message);
    void armWatchdog();
    void onWatchdog();
    void onDesktopState(vpn::DesktopVpnState state);
    void cancelStateSubscription();
    void pollTraffic();
    QCoro::Task<> watchdogAbort(std::optional<QString> label);
    QCoro::Task<> runTrafficPoll(quint64 generation);
    void hydratePersistedSettings();
    // Writes with a console line on failure; the in-memory value stays.
    QCoro::Task<> persist(QString settingName, std::function<QCoro::Task<>(PreferencesStore&)> write);

    Options m_options;
    Clock& m_clock;
    QPointer<vpn::VpnLogBuffer> m_log;
    EngineSnapshot m_snapshot;
    std::optional<QString> m_connectionLabel;
    vpn::DesktopVpnBridge m_bridge;
    QMetaObject::Connection m_stateSubscription;
    std::unique_ptr<TimerHandle> m_watchdog;
    std::unique_ptr<TimerHandle> m_trafficTimer;
    bool m_trafficPollRunning = false;
    // The core's totals at the last poll, and when they were read.
    struct TrafficReading {
        vpn::TrafficTotals totals;
        TimePoint at;
    };
    std::optional<TrafficReading> m_lastReading;
    // Moves on with every connect and disconnect, so a late outcome of an earlier one is ignored.
    quint64 m_generation = 0;

    bool m_killSwitch = true;
    VpnRoutingMode m_routingMode = VpnRoutingMode::pac;
    bool m_ipv6 = false;
    QStringList m_dnsServers;
    std::optional<QString> m_smartRouteRules;
    QSet<QString> m_blockedDomains;
};

}  // namespace korvel
