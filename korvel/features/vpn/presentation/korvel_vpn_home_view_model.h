/*
 * Declares the object that QML binds to for the home screen: properties over private state, of
 * which only showDay can be written, and three invokable actions. State arrives through provider
 * subscriptions and timers, is kept in members and is made known by signals that mostly serve a
 * group of properties, so one signal can cover values that look unrelated. The models for
 * developer mode are owned here and reach QML as raw pointers, which are null while their
 * conditions do not hold.
 */
#pragma once

#include "features/vpn/application/engine_snapshot.h"
#include "features/vpn/data/traffic_history.h"
#include "features/vpn/presentation/vpn_connect_flow.h"
#include "features/vpn/presentation/vpn_diagnostics_drawer_model.h"
#include "features/vpn/presentation/vpn_home_rules.h"
#include "features/vpn/presentation/vpn_live_diag_models.h"
#include "models/vpn_models.h"
#include "state/provider_container.h"
#include "ui/korvel/korvel_enums.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

// A forward declaration is enough, as the class holds only a reference.
class Router;

// The VPN home screen: whether the tunnel is up, the main button that connects to the pick or
// cancels and disconnects, the live throughput of the last 40 seconds (or the last day's hours),
// the period's usage, the egress place, and in developer mode the live diagnostics card, the
// drawer under the headline and the log panel.
class KorvelVpnHomeViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the home route")
    Q_DISABLE_COPY_MOVE(KorvelVpnHomeViewModel)
    Q_PROPERTY(bool connected READ connected NOTIFY snapshotChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY snapshotChanged)
    Q_PROPERTY(QString tone READ tone NOTIFY toneChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY clockChanged)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY snapshotChanged)
    Q_PROPERTY(bool eyebrowTappable READ eyebrowTappable NOTIFY snapshotChanged)
    Q_PROPERTY(bool drawerOpen READ drawerOpen NOTIFY drawerChanged)
    // Each run as {text, tint, weight, italic}; tint is a token name.
    Q_PROPERTY(QVariantList headline READ headline NOTIFY headlineChanged)
    // The headline's runs as one text, for screen readers.
    Q_PROPERTY(QString headlineText READ headlineText NOTIFY headlineChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY headlineChanged)
    Q_PROPERTY(QString buttonVariant READ buttonVariant NOTIFY snapshotChanged)
    Q_PROPERTY(QString buttonIcon READ buttonIcon NOTIFY snapshotChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY snapshotChanged)
    Q_PROPERTY(bool showDay READ showDay WRITE setShowDay NOTIFY showDayChanged)
    Q_PROPERTY(QVariantList downSamples READ downSamples NOTIFY samplesChanged)
    Q_PROPERTY(QVariantList upSamples READ upSamples NOTIFY samplesChanged)
    // The graph's captions and figures, for screen readers to read when asked.
    Q_PROPERTY(QString graphReadout READ graphReadout NOTIFY graphReadoutChanged)
    Q_PROPERTY(QVariantList upHourly READ upHourly NOTIFY hourlyChanged)
    Q_PROPERTY(QVariantList downHourly READ downHourly NOTIFY hourlyChanged)
    Q_PROPERTY(QDateTime hourlyStart READ hourlyStart NOTIFY hourlyChanged)
    Q_PROPERTY(QString usageLeft READ usageLeft NOTIFY usageChanged)
    Q_PROPERTY(QString usageRight READ usageRight NOTIFY usageChanged)
    Q_PROPERTY(double usageRatio READ usageRatio NOTIFY usageChanged)
    // Token names; "" for no fill.
    Q_PROPERTY(QString usageFill READ usageFill NOTIFY usageChanged)
    Q_PROPERTY(QString usageRightTint READ usageRightTint NOTIFY usageChanged)
    Q_PROPERTY(bool usageFailed READ usageFailed NOTIFY usageChanged)
    Q_PROPERTY(QString usageThrottled READ usageThrottled NOTIFY usageChanged)
    // The usage card's lines as one, for screen readers.
    Q_PROPERTY(QString usageText READ usageText NOTIFY usageChanged)
    Q_PROPERTY(QString egressFlag READ egressFlag NOTIFY headlineChanged)
    Q_PROPERTY(QString egressPlace READ egressPlaceText NOTIFY headlineChanged)
    Q_PROPERTY(bool egressResolved READ egressResolved NOTIFY headlineChanged)
    Q_PROPERTY(QString pingText READ pingText NOTIFY snapshotChanged)
    // The round trip that `pingText` shows, 0 without one.
    Q_PROPERTY(int latencyMs READ latencyMs NOTIFY snapshotChanged)
    Q_PROPERTY(bool devMode READ devMode NOTIFY devModeChanged)
    Q_PROPERTY(korvel::VpnLiveDiagCardModel* liveDiag READ liveDiag NOTIFY devModeChanged)
    Q_PROPERTY(korvel::VpnLogPanelModel* logPanel READ logPanel NOTIFY devModeChanged)
    Q_PROPERTY(korvel::VpnDiagnosticsDrawerModel* drawer READ drawer NOTIFY drawerChanged)

public:
    // Both sample lists keep exactly this length: 40 samples at one a second make the 40 seconds
    // shown.
    static constexpr int kSampleCount = 40;
    static constexpr Duration kSampleInterval = std::chrono::seconds(1);
    // How long the graph keeps its last values after a disconnect; a reconnect sooner than this
    // cancels the clearing.
    static constexpr Duration kZeroDelay = std::chrono::seconds(2);
    // Polling period of the traffic history, used only while the day view is on.
    static constexpr Duration kHistoryRefresh = std::chrono::seconds(30);

    KorvelVpnHomeViewModel(ProviderContainer& container, Router& router, QObject* parent = nullptr);
    ~KorvelVpnHomeViewModel() override;

    // Follows the stored snapshot, so onSnapshot can compare the answer before and after replacing
    // it.
    [[nodiscard]] bool connected() const { return m_snapshot.stage == EngineStage::connected; }
    [[nodiscard]] bool connecting() const;
    [[nodiscard]] QString tone() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] QString eyebrow() const;
    // Rests on two states, so a change of either one must emit snapshotChanged.
    [[nodiscard]] bool eyebrowTappable() const { return connected() && m_devMode; }
    // The user's wish, not whether a drawer exists: it can be true while drawer() is null, as
    // after a disconnect.
    [[nodiscard]] bool drawerOpen() const { return m_drawerOpen; }
    [[nodiscard]] QVariantList headline() const;
    [[nodiscard]] QString headlineText() const;
    [[nodiscard]] QString buttonLabel() const;
    [[nodiscard]] QString buttonVariant() const;
    [[nodiscard]] QString buttonIcon() const;
    [[nodiscard]] QString errorText() const { return homeErrorText(m_snapshot); }
    [[nodiscard]] bool showDay() const { return m_showDay; }
    void setShowDay(bool showDay);
    [[nodiscard]] QVariantList downSamples() const;
    [[nodiscard]] QVariantList upSamples() const;
    // The qualified name is needed: inside the class the plain name finds this method, not the
    // free function.
    [[nodiscard]] QString graphReadout() const { return korvel::graphReadout(connected(), m_downSamples, m_upSamples); }
    [[nodiscard]] const QList<qreal>& downSampleList() const { return m_downSamples; }
    [[nodiscard]] const QList<qreal>& upSampleList() const { return m_upSamples; }
    [[nodiscard]] QVariantList upHourly() const;
    [[nodiscard]] QVariantList downHourly() const;
    [[nodiscard]] QDateTime hourlyStart() const;
    [[nodiscard]] QString usageLeft() const { return m_usage.left; }
    [[nodiscard]] QString usageRight() const { return m_usage.right; }
    [[nodiscard]] double usageRatio() const { return m_usage.ratio; }
    [[nodiscard]] QString usageFill() const;
    [[nodiscard]] QString usageRightTint() const;
    [[nodiscard]] bool usageFailed() const { return m_usage.failed; }
    [[nodiscard]] QString usageThrottled() const { return m_usage.throttled; }
    [[nodiscard]] QString usageText() const;
    [[nodiscard]] QString egressFlag() const { return m_location.flag; }
    [[nodiscard]] QString egressPlaceText() const;
    [[nodiscard]] bool egressResolved() const { return m_location.resolved; }
    [[nodiscard]] QString pingText() const;
    // Gives 0 both for no measurement and for a measured 0; pingText tells them apart, being empty
    // only for the first.
    [[nodiscard]] int latencyMs() const { return int(m_snapshot.latencyMs.value_or(0)); }
    [[nodiscard]] bool devMode() const { return m_devMode; }
    [[nodiscard]] VpnLiveDiagCardModel* liveDiag() const { return m_liveDiag.get(); }
    [[nodiscard]] VpnLogPanelModel* logPanel() const { return m_logPanel.get(); }
    [[nodiscard]] VpnDiagnosticsDrawerModel* drawer() const { return m_drawer.get(); }
    [[nodiscard]] const VpnLocationView& location() const { return m_location; }

    // The main button.
    Q_INVOKABLE void toggle();
    // The headline's eyebrow: opens or closes the drawer while connected.
    Q_INVOKABLE void toggleDrawer();
    // The egress row: the server picker.
    Q_INVOKABLE void openPicker();

signals:
    // Also sent when developer mode changes, for eyebrowTappable, and on a language switch, for
    // the texts.
    void snapshotChanged();
    void toneChanged();
    // Moves statusText. It is sent with each sample, so about once a second while connected, and
    // with each snapshot.
    void clockChanged();
    void drawerChanged();
    // Wider than its name: it also covers the button label and the egress row, so a new pick, a
    // new tone or a change of either connection flag sends it.
    void headlineChanged();
    void showDayChanged();
    void samplesChanged();
    // Separate from samplesChanged because the readout also depends on the connected flag.
    void graphReadoutChanged();
    void hourlyChanged();
    void usageChanged();
    void devModeChanged();
    // A change of the tunnel's state or a new error, for screen readers to say.
    void announce(const QString& text);

private:
    void onSnapshot(const EngineSnapshot& snapshot);
    void onConnectedChanged();
    void sample();
    void updateLocation();
    void updateDevElements();
    void updateDrawer();

    // Held by reference, so the container and the router must outlive this object.
    ProviderContainer& m_container;
    Router& m_router;
    // Source of the time and of the timers below; declared before them, so it is released after
    // them.
    std::shared_ptr<Clock> m_clock;
    VpnConnectFlow m_flow;
    // Once the constructor has seeded it, only onSnapshot replaces it.
    EngineSnapshot m_snapshot;
    ui::KorvelTone m_tone = ui::KorvelTone::technical;
    // What toggle() hands to the connect flow; refreshed together with m_location from the same
    // reads.
    VpnPicks m_picks;
    VpnLocationView m_location;
    UsageBarView m_usage;
    bool m_devMode = false;
    bool m_drawerOpen = false;
    bool m_showDay = false;
    // Time of the last change into or out of the connected stage, or of construction before the
    // first one.
    QDateTime m_connectedAt;
    // The moment the clock text is computed for. It is advanced by sample() and by a change of
    // connection, not by reading.
    QDateTime m_now;
    // Oldest first and newest last, in bits or bytes as the engine's snapshot gives them,
    // unconverted.
    QList<qreal> m_downSamples;
    QList<qreal> m_upSamples;
    std::vector<TrafficHourPoint> m_hours;
    // Cleared by an error of the history provider and not set again; from then on setShowDay
    // starts no polling.
    bool m_historyAvailable = true;
    // At most one of this and m_zeroing is set, as onConnectedChanged drops both and then starts
    // one.
    std::unique_ptr<TimerHandle> m_sampler;
    std::unique_ptr<TimerHandle> m_zeroing;
    std::unique_ptr<TimerHandle> m_historyRefresh;
    // Exists while m_devMode is on, as does m_logPanel; updateDevElements creates and drops the
    // two together.
    std::unique_ptr<VpnLiveDiagCardModel> m_liveDiag;
    std::unique_ptr<VpnLogPanelModel> m_logPanel;
    // Exists while developer mode, the connection and m_drawerOpen all hold; updateDrawer restores
    // this after a change of any of them.
    std::unique_ptr<VpnDiagnosticsDrawerModel> m_drawer;
    // Declared last and so destroyed first, before the members that the callbacks reach through
    // the captured pointer.
    std::vector<ProviderSubscription> m_subscriptions;
};

}  // namespace korvel
