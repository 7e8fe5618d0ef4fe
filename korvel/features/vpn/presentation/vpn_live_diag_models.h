#pragma once

#include "state/provider_container.h"
#include "state/state_provider.h"
#include "util/clock.h"
#include "vpn_log_buffer.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace korvel {

namespace ui {
class SnackbarQueue;
}

// The home screen's own VPN log, written only by its live diagnostics card and listed nowhere;
// kept for the run.
extern const Provider<std::shared_ptr<vpn::VpnLogBuffer>> homeVpnLogProvider;
// The home screen's own reconnect counter; 0 at start, kept for the run.
extern const StateProvider<int> homeVpnReconnectCountProvider;

// Which screen a card or log panel sits on: the home screen keeps its own log and counter, the
// diagnostics screen uses the engine's.
enum class VpnDiagVariant { home, diagnostics };

// The live diagnostics card: while connected it probes at once and every 10 seconds (a tick during
// a running probe does nothing), shows the connectivity check, the public address, the packet
// counters and the reconnect counter, and logs the first probe, every failed one and every change
// of the public address.
class VpnLiveDiagCardModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows the card")
    Q_DISABLE_COPY_MOVE(VpnLiveDiagCardModel)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString probeText READ probeText NOTIFY changed)
    Q_PROPERTY(QString publicIp READ publicIp NOTIFY changed)
    Q_PROPERTY(QString packets READ packets NOTIFY changed)
    Q_PROPERTY(int reconnectCount READ reconnectCount NOTIFY changed)

public:
    static constexpr Duration kProbeInterval = std::chrono::seconds(10);

    // The diagnostics variant follows the engine's stage; the home variant is told by `setConnected`.
    VpnLiveDiagCardModel(ProviderContainer& container, VpnDiagVariant variant, QObject* parent = nullptr);
    ~VpnLiveDiagCardModel() override;

    void setConnected(bool connected);

    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] QString probeText() const { return m_probeText; }
    [[nodiscard]] QString publicIp() const { return m_publicIp; }
    [[nodiscard]] QString packets() const;
    [[nodiscard]] int reconnectCount() const { return m_reconnectCount; }
    [[nodiscard]] bool probing() const { return m_probing; }

    Q_INVOKABLE void resetReconnects();

signals:
    void changed();

private:
    void restartSchedule();
    QCoro::Task<> probe();

    ProviderContainer& m_container;
    std::shared_ptr<vpn::VpnLogBuffer> m_log;
    const StateProvider<int>& m_counter;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    ProviderSubscription m_snapshots;
    ProviderSubscription m_counterSubscription;
    std::unique_ptr<TimerHandle> m_timer;
    bool m_followsEngine;
    bool m_connected = false;
    qint64 m_packetsUp = 0;
    qint64 m_packetsDown = 0;
    int m_reconnectCount = 0;
    QString m_probeText = QStringLiteral("…");
    QString m_publicIp = QStringLiteral("…");
    bool m_probing = false;
    QString m_lastPublicIp;
    bool m_loggedOnce = false;
};

// The VPN log panel: the native tunnel log (re-read at once and every 3 seconds) and, on the
// diagnostics screen, the engine's log after it; COPY and CLEAR.
class VpnLogPanelModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows the panel")
    Q_DISABLE_COPY_MOVE(VpnLogPanelModel)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // Each line as {text, alert}; alert lines are drawn in the danger colour.
    Q_PROPERTY(QVariantList lines READ lines NOTIFY changed)
    Q_PROPERTY(int maxListHeight READ maxListHeight CONSTANT)
    Q_PROPERTY(bool fixedHeight READ fixedHeight CONSTANT)

public:
    static constexpr Duration kRefreshInterval = std::chrono::seconds(3);

    VpnLogPanelModel(ProviderContainer& container, VpnDiagVariant variant, QObject* parent = nullptr);
    ~VpnLogPanelModel() override;

    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList lineTexts() const;
    [[nodiscard]] QVariantList lines() const;
    [[nodiscard]] int maxListHeight() const { return m_variant == VpnDiagVariant::home ? 200 : 320; }
    [[nodiscard]] bool fixedHeight() const { return m_variant == VpnDiagVariant::home; }
    // What COPY puts on the clipboard.
    [[nodiscard]] QString copyText() const;

    Q_INVOKABLE void copy();
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    QCoro::Task<> refresh();
    QCoro::Task<> clearAndRefresh();

    ProviderContainer& m_container;
    VpnDiagVariant m_variant;
    std::shared_ptr<ui::SnackbarQueue> m_snackbar;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    ProviderSubscription m_engineLog;
    std::unique_ptr<TimerHandle> m_timer;
    QString m_nativeText;
    QStringList m_engineLines;
};

// Whether a log line is drawn as an alert.
[[nodiscard]] bool isAlertLogLine(const QString& line);

}  // namespace korvel
