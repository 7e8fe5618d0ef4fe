#pragma once

#include "features/network/application/external_proof.h"
#include "features/network/application/monitor_totals.h"
#include "router/page_handle.h"
#include "state/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Clock;

// The analyzer's tabs in index order.
namespace NetworkTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { Monitor, Signal, Ping, Traceroute, Transport };
Q_ENUM_NS(Value)
}  // namespace NetworkTab

// The monitor panel: the VPN session's totals from the engine's snapshots and, in developer mode,
// the external proof.
class MonitorViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the analyzer screen")
    Q_PROPERTY(QString uploadValue READ uploadValue NOTIFY totalsChanged)
    Q_PROPERTY(QString uploadUnit READ uploadUnit NOTIFY totalsChanged)
    Q_PROPERTY(QString downloadValue READ downloadValue NOTIFY totalsChanged)
    Q_PROPERTY(QString downloadUnit READ downloadUnit NOTIFY totalsChanged)
    Q_PROPERTY(QString destinationsValue READ destinationsValue NOTIFY totalsChanged)
    Q_PROPERTY(QString destinationsUnit READ destinationsUnit NOTIFY totalsChanged)
    // Developer mode: the proof card shows.
    Q_PROPERTY(bool developer READ developer NOTIFY developerChanged)
    // The engine's routing mode as the proof card names it.
    Q_PROPERTY(QString modeText READ modeText NOTIFY modeChanged)
    Q_PROPERTY(bool proofRunning READ proofRunning NOTIFY proofChanged)
    Q_PROPERTY(int proofCount READ proofCount NOTIFY proofChanged)
    // The results of each group of targets, in target order: {address, port, label, connected, ms,
    // route ("direct", "proxy" or "unknown")}.
    Q_PROPERTY(QVariantList directRegionResults READ directRegionResults NOTIFY proofChanged)
    Q_PROPERTY(QVariantList overseasResults READ overseasResults NOTIFY proofChanged)
    Q_PROPERTY(int proofDirect READ proofDirect NOTIFY proofChanged)
    Q_PROPERTY(int proofProxy READ proofProxy NOTIFY proofChanged)
    Q_PROPERTY(int proofUncaptured READ proofUncaptured NOTIFY proofChanged)

public:
    explicit MonitorViewModel(ProviderContainer& container, QObject* parent = nullptr);
    ~MonitorViewModel() override;

    [[nodiscard]] const MonitorTotals& totals() const { return m_totals; }
    [[nodiscard]] QString uploadValue() const { return m_totals.upload.value; }
    [[nodiscard]] QString uploadUnit() const { return m_totals.upload.unit; }
    [[nodiscard]] QString downloadValue() const { return m_totals.download.value; }
    [[nodiscard]] QString downloadUnit() const { return m_totals.download.unit; }
    [[nodiscard]] QString destinationsValue() const { return m_totals.destinations.value; }
    [[nodiscard]] QString destinationsUnit() const { return m_totals.destinations.unit; }
    [[nodiscard]] bool developer() const { return m_developer; }
    [[nodiscard]] QString modeText() const;
    [[nodiscard]] bool proofRunning() const { return m_proofRunning; }
    [[nodiscard]] int proofCount() const { return int(m_proofResults.size()); }
    [[nodiscard]] const QList<ProofResult>& proofResults() const { return m_proofResults; }
    [[nodiscard]] QVariantList directRegionResults() const { return proofEntries(ProofGroup::cn); }
    [[nodiscard]] QVariantList overseasResults() const { return proofEntries(ProofGroup::overseas); }
    [[nodiscard]] int proofDirect() const { return ProofSummary::fromResults(m_proofResults).direct; }
    [[nodiscard]] int proofProxy() const { return ProofSummary::fromResults(m_proofResults).proxy; }
    [[nodiscard]] int proofUncaptured() const { return ProofSummary::fromResults(m_proofResults).uncaptured; }

    // Runs the external proof unless one is under way.
    Q_INVOKABLE void runProof();

signals:
    void totalsChanged();
    void developerChanged();
    void modeChanged();
    void proofChanged();
    // A proof's results are in: once per run, after its last `proofChanged`. A run that fails or
    // is dropped with its panel has none.
    void proofEnded();

private:
    [[nodiscard]] QVariantList proofEntries(ProofGroup group) const;
    QCoro::Task<> proofRun();

    ProviderContainer& m_container;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    MonitorTotals m_totals;
    ProviderSubscription m_snapshots;
    VpnRoutingMode m_mode = VpnRoutingMode::pac;
    ProviderSubscription m_engine;
    bool m_developer = false;
    ProviderSubscription m_devMode;
    bool m_proofRunning = false;
    QList<ProofResult> m_proofResults;
};

// The analyzer screen: the choice of tab and the one panel it shows; the panel (and its runs and
// timers) goes when another tab is chosen.
class NetworkAnalyzerViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the analyzer route")
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(bool showTransport READ showTransport NOTIFY tabChanged)
    Q_PROPERTY(QObject* panel READ panel NOTIFY tabChanged)

public:
    NetworkAnalyzerViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~NetworkAnalyzerViewModel() override;

    [[nodiscard]] int tab() const { return m_tab; }
    [[nodiscard]] bool showTransport() const { return m_devMode; }
    [[nodiscard]] QObject* panel() const { return m_panel; }

    // Shows a tab's panel; the transport tab only in developer mode.
    Q_INVOKABLE void select(int tab);
    // Pops when there is a page to go back to, else shows the more hub.
    Q_INVOKABLE void back();

signals:
    void tabChanged();

private:
    void show(int tab);
    [[nodiscard]] QObject* makePanel(int tab);

    ProviderContainer& m_container;
    PageHandle m_page;
    ProviderSubscription m_devModeSubscription;
    bool m_devMode = false;
    int m_tab = NetworkTab::Monitor;
    QPointer<QObject> m_panel;
};

}  // namespace korvel
