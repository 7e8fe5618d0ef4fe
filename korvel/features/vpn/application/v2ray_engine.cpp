#include "features/vpn/application/v2ray_engine.h"

#include "errors.h"
#include "features/auth/data/error_text.h"
#include "platform/preferences_store.h"
#include "uncaught_errors.h"

#include "desktop/korvel_vpn_desktop.h"
#include "vpn_errors.h"
#include "vpn_log_buffer.h"
#include "vpn_logging.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

namespace korvel {

using vpn::lcVpn;

namespace {

bool watchdogStage(EngineStage stage)
{
    return stage == EngineStage::initializing || stage == EngineStage::connecting || stage == EngineStage::reasserting;
}

EngineStage stageOf(vpn::DesktopVpnState state)
{
    switch (state) {
    case vpn::DesktopVpnState::disconnected:
        return EngineStage::idle;
    case vpn::DesktopVpnState::connecting:
        return EngineStage::connecting;
    case vpn::DesktopVpnState::connected:
        return EngineStage::connected;
    case vpn::DesktopVpnState::reconnecting:
        return EngineStage::reasserting;
    }
    return EngineStage::idle;
}

// What the user can remedy about a failed connect, when the failure says.
std::optional<vpn::SetupProblem> setupProblemOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const vpn::VpnException& e) {
        return e.setupProblem();
    } catch (...) {
        return std::nullopt;
    }
}

// The routing mode and the older flag that earlier versions read (false only for full global).
QCoro::Task<> writeRoutingMode(PreferencesStore& store, VpnRoutingMode mode)
{
    const QString modeKey = QLatin1String(V2rayEngine::kRoutingModeKey);
    const QString value = storedValue(mode);
    co_await store.setString(modeKey, value);
    const QString flagKey = QLatin1String(V2rayEngine::kSmartRouteKey);
    co_await store.setBool(flagKey, mode != VpnRoutingMode::fullGlobal);
}

}  // namespace

V2rayEngine::V2rayEngine(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_clock(*m_options.clock), m_bridge(m_options.desktop),
      m_dnsServers(vpn::defaultVpnDnsServers())
{
    hydratePersistedSettings();
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, this, &V2rayEngine::stopBeforeQuit);
    // The desktop has no background throughput source: coming back only leaves a log line.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                logLine(QStringLiteral("app lifecycle resumed stage=") + stageName(m_snapshot.stage));
        });
    }
}

V2rayEngine::~V2rayEngine()
{
    cancelStateSubscription();
}

void V2rayEngine::setLog(vpn::VpnLogBuffer* log)
{
    m_log = log;
}

bool V2rayEngine::isLive() const
{
    switch (m_snapshot.stage) {
    case EngineStage::connected:
    case EngineStage::connecting:
    case EngineStage::initializing:
    case EngineStage::reasserting:
    case EngineStage::disconnecting:
        return true;
    case EngineStage::idle:
    case EngineStage::failed:
        return false;
    }
    return false;
}

void V2rayEngine::logLine(const QString& message)
{
    if (m_log)
        m_log->add(message);
}

void V2rayEngine::publish(EngineSnapshot snapshot)
{
    if (!watchdogStage(snapshot.stage))
        m_watchdog.reset();
    if (snapshot.stage != EngineStage::connected) {
        m_trafficTimer.reset();
        m_lastReading.reset();
        if (snapshot.latencyMs)
            snapshot = snapshot.copyWith({.clearLatency = true});
    } else if (!m_trafficTimer) {
        m_trafficTimer = m_clock.periodic(kTrafficInterval, [this] { pollTraffic(); });
    }
    m_snapshot = std::move(snapshot);
    Q_EMIT changed();
}

void V2rayEngine::cancelStateSubscription()
{
    QObject::disconnect(m_stateSubscription);
    m_stateSubscription = {};
}

void V2rayEngine::armWatchdog()
{
    m_watchdog = m_clock.singleShot(kConnectWatchdog, [this] { onWatchdog(); });
}

void V2rayEngine::onWatchdog()
{
    m_watchdog.reset();
    if (!watchdogStage(m_snapshot.stage))
        return;
    qCWarning(lcVpn).noquote() << "[vpn] connect watchdog: stuck dialing — aborting";
    detach(watchdogAbort(m_snapshot.label));
}

QCoro::Task<> V2rayEngine::watchdogAbort(std::optional<QString> label)
{
    QPointer guard(this);
    quint64 generation = 0;
    try {
        QString reason = QStringLiteral("connect_watchdog");
        auto stopping = disconnect(std::move(reason));
        // The disconnect has taken its generation by now: a connect made while the core stops
        // takes a newer one, and the time-out is then no longer the engine's news.
        generation = m_generation;
        co_await std::move(stopping);
    } catch (...) {
        qCWarning(lcVpn).noquote() << "[vpn] watchdog disconnect failed:" << errorText(std::current_exception());
    }
    if (guard && generation == m_generation)
        publish(EngineSnapshot::plain(
            EngineStage::failed, QStringLiteral("Connection timed out — server did not respond"), std::move(label)));
}

void V2rayEngine::onDesktopState(vpn::DesktopVpnState state)
{
    publish(EngineSnapshot::plain(stageOf(state), std::nullopt, m_connectionLabel));
}

QCoro::Task<> V2rayEngine::connectByUri(QString link, QString label)
{
    QPointer guard(this);
    cancelStateSubscription();
    m_connectionLabel.reset();
    const quint64 generation = ++m_generation;
    publish(EngineSnapshot::plain(EngineStage::connecting, std::nullopt, label));
    armWatchdog();
    m_connectionLabel = label;

    std::optional<QString> failure;
    std::optional<vpn::SetupProblem> problem;
    try {
        std::function<void(vpn::KorvelVpnDesktop&)> onStates = [this, guard,
                                                                generation](vpn::KorvelVpnDesktop& desktop) {
            if (!guard || generation != m_generation)
                return;
            m_stateSubscription = QObject::connect(&desktop, &vpn::KorvelVpnDesktop::stateChanged, this,
                                                   [this](vpn::DesktopVpnState state) { onDesktopState(state); });
        };
        co_await m_bridge.connect(std::move(link), std::move(onStates));
    } catch (const vpn::FormatException&) {
        qCWarning(lcVpn).noquote() << "[desktop_vpn] connectByUri failed: " + errorTypeName(std::current_exception())
                + QStringLiteral(" (uri-parse)");
        failure = QStringLiteral("Server link is invalid");
    } catch (...) {
        const auto error = std::current_exception();
        qCWarning(lcVpn).noquote() << "[desktop_vpn] connectByUri failed: " + errorTypeName(error) + QLatin1Char('\n')
                + errorText(error);
        failure = QStringLiteral("Connection failed");
        problem = setupProblemOf(error);
    }
    // A disconnect or a newer connect since then owns the snapshot now.
    if (!guard || !failure || generation != m_generation)
        co_return;
    // States the failing connect published on its way out must not land after the failure.
    cancelStateSubscription();
    EngineSnapshot failed = EngineSnapshot::plain(EngineStage::failed, failure, m_connectionLabel);
    failed.setupProblem = std::move(problem);
    publish(std::move(failed));
}

QCoro::Task<> V2rayEngine::connectByService(MobileService service, QString accessToken)
{
    QPointer guard(this);
    const quint64 generation = ++m_generation;
    publish(EngineSnapshot::plain(EngineStage::connecting, std::nullopt, service.name));
    std::optional<QString> failure;
    try {
        const std::shared_ptr<MobileVpnClient> account = m_options.account;
        if (!account)
            throw std::logic_error("V2rayEngine: no account VPN client");
        auto fetching = account->fetchSublink(std::move(accessToken), service.id);
        const MobileSublink sublink = co_await std::move(fetching);
        // A newer connect or a disconnect came during the fetch: the engine has moved on, and
        // anything published here would overwrite its current snapshot.
        if (!guard || generation != m_generation)
            co_return;
        const QStringList lines = sublink.uriLines();
        if (lines.isEmpty()) {
            failure = QStringLiteral("No tunnels in subscription");
        } else {
            QString first = lines.first();
            QString label = service.name;
            co_await connectByUri(std::move(first), std::move(label));
        }
    } catch (const KorvelApiException& e) {
        failure = QStringLiteral("Sublink: ") + e.problem().title;
    } catch (const MobileVpnException& e) {
        failure = QStringLiteral("Sublink: ") + e.message();
    } catch (...) {
        failure = errorText(std::current_exception());
        qCWarning(lcVpn).noquote() << "[v2ray] connectByService failed: " + *failure;
    }
    if (guard && failure && generation == m_generation)
        publish(EngineSnapshot::plain(EngineStage::failed, failure, service.name));
}

QCoro::Task<> V2rayEngine::connectByConfig(KorvelVpnConfig config, QString label)
{
    if (config.uris.isEmpty()) {
        publish(EngineSnapshot::plain(EngineStage::failed, QStringLiteral("No tunnels in subscription"), label));
        throw EngineRefusedException(EngineRefusedReason::emptyUris);
    }
    publish(EngineSnapshot::plain(EngineStage::connecting, std::nullopt, label));
    QString first = config.uris.first();
    co_await connectByUri(std::move(first), std::move(label));
}

QCoro::Task<> V2rayEngine::switchServer(QString link, QString label)
{
    QPointer guard(this);
    if (isLive()) {
        QString reason = QStringLiteral("switch_server");
        co_await disconnect(std::move(reason));
        // The engine may go with the run's container while its core stops.
        if (!guard)
            co_return;
        co_await m_clock.sleep(kSwitchPause);
        if (!guard)
            co_return;
    }
    co_await connectByUri(std::move(link), std::move(label));
}

QCoro::Task<> V2rayEngine::disconnect(QString reason)
{
    QPointer guard(this);
    const QString stage = stageName(m_snapshot.stage);
    logLine(QStringLiteral("disconnect requested reason=") + reason + QStringLiteral(" stage=") + stage);
    qCInfo(lcVpn).noquote() << "[vpn-debug] disconnect requested reason=" + reason + QStringLiteral(" stage=") + stage
            + QStringLiteral(" useKorvelPlugin=false");
    cancelStateSubscription();
    const quint64 generation = ++m_generation;
    Q_EMIT stopRequested();
    publish(EngineSnapshot::plain(EngineStage::disconnecting, std::nullopt, m_connectionLabel));
    co_await m_bridge.disconnect();
    // A connect that started meanwhile owns the snapshot now.
    if (guard && generation == m_generation)
        publish(EngineSnapshot{});
}

void V2rayEngine::markConnectingPreflight(const QString& label)
{
    publish(EngineSnapshot::plain(EngineStage::connecting, std::nullopt, label));
}

QCoro::Task<QString> V2rayEngine::readNativeVpnLog() const
{
    co_return QString();
}

QCoro::Task<> V2rayEngine::clearNativeVpnLog() const
{
    co_return;
}

// Polls the core's real byte counters rather than leaving the figures at 0, so the speed graph
// and the usage reports tell the truth.
void V2rayEngine::pollTraffic()
{
    if (m_trafficPollRunning)
        return;
    m_trafficPollRunning = true;
    detach(runTrafficPoll(m_generation));
}

QCoro::Task<> V2rayEngine::runTrafficPoll(quint64 generation)
{
    QPointer guard(this);
    const TimePoint askedAt = m_clock.now();
    std::optional<vpn::TrafficTotals> totals;
    try {
        totals = co_await m_bridge.trafficTotals();
    } catch (...) {
        totals.reset();
    }
    if (!guard)
        co_return;
    m_trafficPollRunning = false;
    if (!totals || generation != m_generation || m_snapshot.stage != EngineStage::connected)
        co_return;
    // A tick is skipped while the poll before still waits for the core, and a timer may fire late:
    // the rate is over the time that passed between the two readings, not over the nominal interval.
    const TrafficReading reading{*totals, askedAt};
    const TrafficReading previous = m_lastReading.value_or(reading);
    m_lastReading = reading;
    const qint64 elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(reading.at - previous.at).count();
    const auto perSecond = [elapsedMs](qint64 now, qint64 before) -> qint64 {
        return elapsedMs > 0 ? std::max<qint64>(0, now - before) * 1000 / elapsedMs : 0;
    };
    publish(m_snapshot.copyWith({
        .uploadBps = perSecond(totals->upload, previous.totals.upload),
        .downloadBps = perSecond(totals->download, previous.totals.download),
        .uploadBytes = totals->upload,
        .downloadBytes = totals->download,
    }));
}

void V2rayEngine::stopBeforeQuit()
{
    logLine(QStringLiteral("app lifecycle detached stage=") + stageName(m_snapshot.stage));
    QEventLoop loop;
    bool done = false;
    auto stop = [](V2rayEngine* engine, bool* finished, QEventLoop* waiting) -> QCoro::Task<> {
        try {
            QString reason = QStringLiteral("app_lifecycle_detached");
            co_await engine->disconnect(std::move(reason));
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
        *finished = true;
        waiting->quit();
    };
    auto running = stop(this, &done, &loop);
    // The main loop has already returned: run one here until the core is gone (it is killed after
    // five seconds at the latest).
    if (!done)
        loop.exec();
}

// Settings

QString V2rayEngine::smartRouteRulesLabel() const
{
    if (!m_smartRouteRules)
        return QStringLiteral("Bundled");
    const auto result = vpn::validateVpnSmartRouteRules(*m_smartRouteRules);
    if (!result.isValid())
        return QStringLiteral("Invalid rules");
    return QString::number(result.ruleCount) + QStringLiteral(" rules");
}

void V2rayEngine::hydratePersistedSettings()
{
    PreferencesStore* prefs = m_options.preferences.get();
    if (!prefs)
        return;
    if (prefs->getBool(QLatin1String(kKillSwitchMigratedKey)) != true) {
        m_killSwitch = true;
        detach(persist(QStringLiteral("killSwitch"), [](PreferencesStore& store) -> QCoro::Task<> {
            const QString value = QLatin1String(kKillSwitchKey);
            co_await store.setBool(value, true);
            const QString flag = QLatin1String(kKillSwitchMigratedKey);
            co_await store.setBool(flag, true);
        }));
    } else {
        m_killSwitch = prefs->getBool(QLatin1String(kKillSwitchKey)).value_or(true);
    }

    if (const auto stored = prefs->getString(QLatin1String(kRoutingModeKey))) {
        m_routingMode = routingModeFromStored(*stored).value_or(VpnRoutingMode::pac);
    } else {
        const auto legacy = prefs->getBool(QLatin1String(kSmartRouteKey));
        m_routingMode =
            !legacy ? VpnRoutingMode::pac : (*legacy ? VpnRoutingMode::smartGlobal : VpnRoutingMode::fullGlobal);
        const VpnRoutingMode mode = m_routingMode;
        detach(persist(QStringLiteral("routingMode"),
                       [mode](PreferencesStore& store) -> QCoro::Task<> { co_await writeRoutingMode(store, mode); }));
    }

    m_ipv6 = prefs->getBool(QLatin1String(kIpv6Key)).value_or(false);
    m_dnsServers = vpn::sanitizeVpnDnsServers(
        prefs->getStringList(QLatin1String(kDnsServersKey)).value_or(vpn::defaultVpnDnsServers()));
    if (const auto rules = prefs->getString(QLatin1String(kSmartRouteRulesKey)); rules && !rules->trimmed().isEmpty())
        m_smartRouteRules = rules->trimmed();
    for (const QString& entry : prefs->getStringList(QLatin1String(kBlockedDomainsKey)).value_or(QStringList{})) {
        if (const auto domain = vpn::normalizeVpnBlockedDomain(entry))
            m_blockedDomains.insert(*domain);
    }
}

QCoro::Task<> V2rayEngine::persist(QString settingName, std::function<QCoro::Task<>(PreferencesStore&)> write)
{
    const std::shared_ptr<PreferencesStore> prefs = m_options.preferences;
    if (!prefs)
        co_return;
    try {
        co_await write(*prefs);
    } catch (...) {
        qCWarning(lcVpn).noquote() << "[v2ray] persist " + settingName + QStringLiteral(" failed: ")
                + errorText(std::current_exception());
    }
}

QCoro::Task<> V2rayEngine::setKillSwitch(bool enabled)
{
    if (enabled == m_killSwitch)
        co_return;
    m_killSwitch = enabled;
    Q_EMIT changed();
    QString setting = QStringLiteral("killSwitch");
    std::function<QCoro::Task<>(PreferencesStore&)> write = [enabled](PreferencesStore& store) -> QCoro::Task<> {
        const QString key = QLatin1String(kKillSwitchKey);
        co_await store.setBool(key, enabled);
    };
    co_await persist(std::move(setting), std::move(write));
}

QCoro::Task<> V2rayEngine::setIpv6(bool enabled)
{
    if (enabled == m_ipv6)
        co_return;
    m_ipv6 = enabled;
    Q_EMIT changed();
    QString setting = QStringLiteral("ipv6");
    std::function<QCoro::Task<>(PreferencesStore&)> write = [enabled](PreferencesStore& store) -> QCoro::Task<> {
        const QString key = QLatin1String(kIpv6Key);
        co_await store.setBool(key, enabled);
    };
    co_await persist(std::move(setting), std::move(write));
}

QCoro::Task<> V2rayEngine::setRoutingMode(VpnRoutingMode mode)
{
    if (mode == m_routingMode)
        co_return;
    m_routingMode = mode;
    Q_EMIT changed();
    QString setting = QStringLiteral("routingMode");
    std::function<QCoro::Task<>(PreferencesStore&)> write = [mode](PreferencesStore& store) -> QCoro::Task<> {
        co_await writeRoutingMode(store, mode);
    };
    co_await persist(std::move(setting), std::move(write));
}

QCoro::Task<> V2rayEngine::setDnsServers(QStringList servers)
{
    const QStringList sanitized = vpn::sanitizeVpnDnsServers(servers);
    if (sanitized == m_dnsServers)
        co_return;
    m_dnsServers = sanitized;
    Q_EMIT changed();
    QString setting = QStringLiteral("dnsServers");
    std::function<QCoro::Task<>(PreferencesStore&)> write = [sanitized](PreferencesStore& store) -> QCoro::Task<> {
        const QString key = QLatin1String(kDnsServersKey);
        co_await store.setStringList(key, sanitized);
    };
    co_await persist(std::move(setting), std::move(write));
}

QCoro::Task<vpn::VpnSmartRouteValidationResult> V2rayEngine::setSmartRouteRules(QString text)
{
    const vpn::VpnSmartRouteValidationResult result = vpn::validateVpnSmartRouteRules(text);
    if (!result.isValid() || result.normalizedText == m_smartRouteRules)
        co_return result;
    const QString rules = result.normalizedText;
    m_smartRouteRules = rules;
    Q_EMIT changed();
    QString setting = QStringLiteral("smartRouteRules");
    std::function<QCoro::Task<>(PreferencesStore&)> write = [rules](PreferencesStore& store) -> QCoro::Task<> {
        const QString key = QLatin1String(kSmartRouteRulesKey);
        co_await store.setString(key, rules);
    };
    co_await persist(std::move(setting), std::move(write));
    co_return result;
}

QCoro::Task<> V2rayEngine::resetSmartRouteRules()
{
    m_smartRouteRules.reset();
    Q_EMIT changed();
    const std::shared_ptr<PreferencesStore> prefs = m_options.preferences;
    if (!prefs)
        co_return;
    try {
        const QString key = QLatin1String(kSmartRouteRulesKey);
        co_await prefs->remove(key);
    } catch (...) {
        qCWarning(lcVpn).noquote() << "[v2ray] reset smartRouteRules failed: " + errorText(std::current_exception());
    }
}

}  // namespace korvel
