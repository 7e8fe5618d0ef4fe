#pragma once

#include "features/network/application/external_proof.h"
#include "features/network/application/monitor_totals.h"
#include "state/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

class Clock;
class Router;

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
    Q_PROPERTY(bool proofRunning READ proofRunning NOTIFY proofChanged)
    Q_PROPERTY(int proofCount READ proofCount NOTIFY proofChanged)

public:
    explicit MonitorViewModel(ProviderContainer& container, QObject* parent = nullptr);
    ~MonitorViewModel() override;

    [[nodiscard]] const MonitorTotals& totals() const { return m_totals; }
    [[nodiscard]] QString uploadValue() const { return m_totals.upload.value; }
    [[nodiscard]] QString uploadUnit() const { return m_totals.upload.unit; }
    [[nodiscard]] QString downloadValue() const { return m_totals.download.value; }
    [[nodiscard]] QString downloadUnit() const { return m_totals.download.unit; }
    [[nodiscard]] bool proofRunning() const { return m_proofRunning; }
    [[nodiscard]] int proofCount() const { return int(m_proofResults.size()); }
    [[nodiscard]] const QList<ProofResult>& proofResults() const { return m_proofResults; }

    // Runs the external proof unless one is under way.
    Q_INVOKABLE void runProof();

signals:
    void totalsChanged();
    void proofChanged();

private:
    QCoro::Task<> proofRun();

    ProviderContainer& m_container;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    MonitorTotals m_totals;
    ProviderSubscription m_snapshots;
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
    NetworkAnalyzerViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);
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
    Router& m_router;
    ProviderSubscription m_devModeSubscription;
    bool m_devMode = false;
    int m_tab = NetworkTab::Monitor;
    QPointer<QObject> m_panel;
};

}  // namespace korvel
