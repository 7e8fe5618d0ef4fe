/*
 * Drives the network analyzer screen: it keeps one panel object for the chosen tab and replaces it
 * whenever the tab changes. The monitor panel mirrors engine totals, routing mode and developer
 * mode through provider subscriptions that deliver their current value at once, so its fields are
 * filled during construction. Its external proof runs as a detached coroutine that can outlive the
 * panel, which is why the two share an `alive` flag that is checked after the wait. Turning
 * developer mode off while the transport tab is open moves the screen back to the monitor tab.
 */
#include "features/network/presentation/network_analyzer_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/network/application/wifi_info_service.h"
#include "features/network/presentation/probe_view_models.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/screen_record.h"
#include "uncaught_errors.h"

namespace korvel {
namespace {

// The view model is created without a parent, so nothing in this registration deletes it.
const ScreenRegistration kNetworkAnalyzerScreen{{
    .id = QStringLiteral("NetworkAnalyzer"),
    .folder = QStringLiteral("features/network/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new NetworkAnalyzerViewModel(context.container, context.page);
    },
}};

// These names are the `route` values the page receives. A route without a case of its own also
// ends as "unknown".
QString routeName(ProofRoute route)
{
    switch (route) {
    case ProofRoute::direct:
        return QStringLiteral("direct");
    case ProofRoute::proxy:
        return QStringLiteral("proxy");
    case ProofRoute::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

}  // namespace

MonitorViewModel::MonitorViewModel(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
    m_snapshots = container.listen(engineSnapshotProvider,
                                   [this](const EngineSnapshot& snapshot) {
                                       m_totals = MonitorTotals::fromSnapshot(snapshot);
                                       emit totalsChanged();
                                   },
                                   {.fireImmediately = true});
    m_engine = container.listen(v2rayEngineProvider,
                                [this](const std::shared_ptr<V2rayEngine>& engine) {
                                    // The provider can report again with the mode unchanged. As
                                    // `m_mode` starts as `pac`, an engine already in that mode
                                    // causes no signal here.
                                    if (engine->routingMode() == m_mode)
                                        return;
                                    m_mode = engine->routingMode();
                                    emit modeChanged();
                                },
                                {.fireImmediately = true});
    m_devMode = container.listen(devModeProvider.provider(),
                                 [this](const bool& on) {
                                     m_developer = on;
                                     emit developerChanged();
                                 },
                                 {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { emit modeChanged(); });
}

// A proof still under way holds its own reference to this flag and learns from it that the panel
// is gone.
MonitorViewModel::~MonitorViewModel()
{
    *m_alive = false;
}

// Looks the text up on each call, so emitting `modeChanged` is enough to refresh it after a
// language switch.
QString MonitorViewModel::modeText() const
{
    const auto& texts = l10n::tr().network.monitor;
    switch (m_mode) {
    case VpnRoutingMode::fullGlobal:
        return texts.modeFullGlobal();
    case VpnRoutingMode::smartGlobal:
        return texts.modeSmartGlobal();
    case VpnRoutingMode::pac:
        break;
    }
    return texts.modePac();
}

// Filters without sorting, so entries keep the order of the results.
QVariantList MonitorViewModel::proofEntries(ProofGroup group) const
{
    QVariantList entries;
    for (const ProofResult& result : m_proofResults) {
        if (result.group != group)
            continue;
        entries.append(QVariantMap{
            {QStringLiteral("address"), result.address},
            {QStringLiteral("port"), result.port},
            {QStringLiteral("label"), result.label},
            {QStringLiteral("connected"), result.connected},
            {QStringLiteral("ms"), result.ms},
            {QStringLiteral("route"), routeName(result.route)},
        });
    }
    return entries;
}

void MonitorViewModel::runProof()
{
    if (m_proofRunning)
        return;
    // The flag is set and the old results dropped before the run starts, so the page never shows
    // the last run's results as the new one's.
    m_proofRunning = true;
    m_proofResults.clear();
    emit proofChanged();
    detach(proofRun());
}

QCoro::Task<> MonitorViewModel::proofRun()
{
    // These copies live in the coroutine's frame, so the flag, clock and engine stay valid even if
    // the panel is deleted during the wait.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<Clock> clock = m_container.read(clockProvider);
    const std::shared_ptr<V2rayEngine> engine = m_container.read(v2rayEngineProvider);
    const ExternalProof proof(*clock, m_container.read(externalProofTargetsProvider));
    QList<ProofResult> results;
    try {
        auto running = proof.run([engine] { return engine->readRecentRouteDecisions(); });
        // Goes into a local first, because members may be touched only after the flag has been
        // checked.
        results = co_await std::move(running);
    } catch (...) {
        // Clearing the running flag lets the user try again after a failure; the results stay
        // empty. The exception goes on to whoever handles the detached task.
        if (*alive) {
            m_proofRunning = false;
            emit proofChanged();
        }
        throw;
    }
    if (!*alive)
        co_return;
    m_proofResults = results;
    // Cleared before the signals, so a handler of `proofEnded` can start the next run.
    m_proofRunning = false;
    emit proofChanged();
    emit proofEnded();
}

NetworkAnalyzerViewModel::NetworkAnalyzerViewModel(ProviderContainer& container, PageHandle page, QObject* parent)
    : QObject(parent), m_container(container), m_page(std::move(page))
{
    // The first call comes during this statement, with the tab still Monitor and no panel, so it
    // only records the mode and emits `tabChanged`. The `show` below then makes the first panel.
    m_devModeSubscription = container.listen(devModeProvider.provider(),
                                             [this](const bool& on) {
                                                 m_devMode = on;
                                                 // `showTransport` has `tabChanged` as its notifier
                                                 // too, so that signal is needed even when the tab
                                                 // stays the same.
                                                 if (!on && m_tab == NetworkTab::Transport)
                                                     show(NetworkTab::Monitor);
                                                 else
                                                     emit tabChanged();
                                             },
                                             {.fireImmediately = true});
    show(NetworkTab::Monitor);
}

NetworkAnalyzerViewModel::~NetworkAnalyzerViewModel() = default;

// Ignores values outside 0 to 4, and 4 (Transport) unless developer mode is on. Choosing the
// current tab again is ignored too, which keeps its panel and any run in progress.
void NetworkAnalyzerViewModel::select(int tab)
{
    if (tab < NetworkTab::Monitor || tab > NetworkTab::Transport || (tab == NetworkTab::Transport && !m_devMode)
        || tab == m_tab)
        return;
    show(tab);
}

void NetworkAnalyzerViewModel::back()
{
    m_page.back(QStringLiteral("/more"));
}

// The order matters: the new panel is in place and announced before `old` leaves scope and deletes
// the previous one, so the page's bindings move over while both still exist. On the first call
// there is no old panel and nothing is deleted.
void NetworkAnalyzerViewModel::show(int tab)
{
    // The old panel goes once the page has let go of it.
    const std::unique_ptr<QObject> old(m_panel.data());
    m_tab = tab;
    m_panel = makePanel(tab);
    emit tabChanged();
}

// Each panel gets this object as parent, so one still open is deleted with the screen.
QObject* NetworkAnalyzerViewModel::makePanel(int tab)
{
    // A lambda, so the Wi-Fi service is read only for the Signal, Ping and Traceroute tabs.
    const auto service = [this] { return m_container.read(wifiInfoServiceProvider); };
    const std::shared_ptr<Clock> clock = m_container.read(clockProvider);
    switch (tab) {
    case NetworkTab::Signal:
        return new SignalViewModel(service(), clock, this);
    case NetworkTab::Ping:
        return new PingViewModel(service(), clock, this);
    case NetworkTab::Traceroute:
        return new TracerouteViewModel(service(), this);
    case NetworkTab::Transport:
        return new TransportViewModel(std::make_shared<TransportProbes>(*clock, systemHostLookup), this);
    default:
        return new MonitorViewModel(m_container, this);
    }
}

}  // namespace korvel
