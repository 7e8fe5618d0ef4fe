#pragma once

#include "util/clock.h"
#include "vpn_profile.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

namespace korvel::vpn {

enum class VpnTunnelState { disconnected, connecting, connected, disconnecting };

// "VpnTunnelState.connected".
[[nodiscard]] QString toString(VpnTunnelState state);

// One tunnel transition, stamped with the UTC time it happened.
struct VpnEvent {
    VpnTunnelState state = VpnTunnelState::disconnected;
    QDateTime at;
};

// A simulated tunnel: no interface, no process; it walks through the tunnel states with short
// fixed delays and announces each step. The profile is accepted but not read.
class StubKorvelVpn final : public QObject {
    Q_OBJECT

public:
    static constexpr Duration kConnectDelay = std::chrono::milliseconds(300);
    static constexpr Duration kDisconnectDelay = std::chrono::milliseconds(50);

    explicit StubKorvelVpn(Clock& clock = Clock::system(), QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(StubKorvelVpn)

    [[nodiscard]] VpnTunnelState state() const { return m_state; }

    // Completes when connected; does nothing while connecting or connected.
    [[nodiscard]] QCoro::Task<> connect(VpnProfile profile);
    // Completes when disconnected; does nothing while disconnected.
    [[nodiscard]] QCoro::Task<> disconnect();
    // Ends the event stream; no event is delivered after this.
    void close();

Q_SIGNALS:
    // Delivered from the event loop after the transition.
    void event(korvel::vpn::VpnEvent event);

private:
    void transition(VpnTunnelState state);

    Clock& m_clock;
    VpnTunnelState m_state = VpnTunnelState::disconnected;
    bool m_closed = false;
};

}  // namespace korvel::vpn
