#pragma once

#include "desktop/desktop_vpn_state.h"
#include "desktop/tun_privilege.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel::vpn {

class MihomoController;
struct TrafficTotals;
class MihomoSidecar;

// The desktop tunnel controller of one connection: privilege, core process, readiness and its
// state changes. One instance serves one connection; after `dispose` it never starts a core.
class KorvelVpnDesktop final : public QObject {
    Q_OBJECT

public:
    static inline const QString kPrivilegeDenied = QStringLiteral(
        "TUN privilege denied: Korvel needs a one-time approval to create a VPN network interface. Approve the "
        "administrator prompt to continue.");
    static inline const QString kNotReady = QStringLiteral("mihomo did not become ready (control plane unreachable)");

    // How often a core is started again on a fresh control port when another program took the
    // drawn one before the core could listen.
    static constexpr int kListenTries = 3;

    // `drawControllerPort` gives each core's control port; none draws a random free one.
    KorvelVpnDesktop(QString workFolder, QString executablePath, std::shared_ptr<TunPrivilege> privilege,
                     Clock& clock = Clock::system(), std::function<int()> drawControllerPort = {});
    ~KorvelVpnDesktop() override;
    Q_DISABLE_COPY_MOVE(KorvelVpnDesktop)

    [[nodiscard]] DesktopVpnState state() const { return m_state; }

    // Completes when the core answers on its control plane. Throws StateException (privilege denied,
    // not ready), ProcessException (the core cannot start; the state stays connecting).
    [[nodiscard]] QCoro::Task<> connect(QString configPath, QString secret);
    // Closes the control client, stops the core, publishes disconnected.
    [[nodiscard]] QCoro::Task<> disconnect();
    // The running core's byte totals; none unless connected or when the core does not answer.
    [[nodiscard]] QCoro::Task<std::optional<TrafficTotals>> trafficTotals();
    // Marks this controller finished, disconnects, then publishes nothing more.
    [[nodiscard]] QCoro::Task<> dispose();

    // The core's path: the parent of `programFolder` (the running program's folder by default), then
    // "Resources/mihomo".
    [[nodiscard]] static QString defaultBundledMihomoPath(const QString& programFolder = {});

Q_SIGNALS:
    // Delivered from the event loop after the step that published it, to whoever listens then.
    void stateChanged(korvel::vpn::DesktopVpnState state);

private:
    void publish(DesktopVpnState state);
    void handleSidecarExit(int exitCode);

    QString m_workFolder;
    QString m_executablePath;
    std::shared_ptr<TunPrivilege> m_privilege;
    Clock& m_clock;
    std::function<int()> m_drawControllerPort;
    DesktopVpnState m_state = DesktopVpnState::disconnected;
    std::shared_ptr<MihomoSidecar> m_sidecar;
    std::shared_ptr<MihomoController> m_controller;
    bool m_disposed = false;
    // The running core exited before it was ready because its control port was taken.
    bool m_controlPortTaken = false;
    bool m_streamClosed = false;
};

}  // namespace korvel::vpn
