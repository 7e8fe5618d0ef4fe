#include "features/network/presentation/network_analyzer_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/network/application/wifi_info_service.h"
#include "features/network/presentation/probe_view_models.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "router/router.h"
#include "uncaught_errors.h"

namespace korvel {

MonitorViewModel::MonitorViewModel(ProviderContainer& container, QObject* parent)
    : QObject(parent), m_container(container)
{
    m_snapshots = container.listen(engineSnapshotProvider,
                                   [this](const EngineSnapshot& snapshot) {
                                       m_totals = MonitorTotals::fromSnapshot(snapshot);
                                       emit totalsChanged();
                                   },
                                   {.fireImmediately = true});
}

MonitorViewModel::~MonitorViewModel()
{
    *m_alive = false;
}

void MonitorViewModel::runProof()
{
    if (m_proofRunning)
        return;
    m_proofRunning = true;
    m_proofResults.clear();
    emit proofChanged();
    detach(proofRun());
}

QCoro::Task<> MonitorViewModel::proofRun()
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<Clock> clock = m_container.read(clockProvider);
    const std::shared_ptr<V2rayEngine> engine = m_container.read(v2rayEngineProvider);
    const ExternalProof proof(*clock);
    QList<ProofResult> results;
    try {
        auto running = proof.run([engine] { return engine->readRecentRouteDecisions(); });
        results = co_await std::move(running);
    } catch (...) {
        if (*alive) {
            m_proofRunning = false;
            emit proofChanged();
        }
        throw;
    }
    if (!*alive)
        co_return;
    m_proofResults = results;
    m_proofRunning = false;
    emit proofChanged();
}

NetworkAnalyzerViewModel::NetworkAnalyzerViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router)
{
    m_devModeSubscription = container.listen(devModeProvider.provider(),
                                             [this](const bool& on) {
                                                 m_devMode = on;
                                                 if (!on && m_tab == NetworkTab::Transport)
                                                     show(NetworkTab::Monitor);
                                                 else
                                                     emit tabChanged();
                                             },
                                             {.fireImmediately = true});
    show(NetworkTab::Monitor);
}

NetworkAnalyzerViewModel::~NetworkAnalyzerViewModel() = default;

void NetworkAnalyzerViewModel::select(int tab)
{
    if (tab < NetworkTab::Monitor || tab > NetworkTab::Transport || (tab == NetworkTab::Transport && !m_devMode)
        || tab == m_tab)
        return;
    show(tab);
}

void NetworkAnalyzerViewModel::back()
{
    if (m_router.canPop())
        m_router.pop();
    else
        m_router.go(QStringLiteral("/more"));
}

void NetworkAnalyzerViewModel::show(int tab)
{
    delete m_panel;
    m_tab = tab;
    m_panel = makePanel(tab);
    emit tabChanged();
}

QObject* NetworkAnalyzerViewModel::makePanel(int tab)
{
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
