#include "stub_korvel_vpn.h"

#include <QPointer>
#include <QTimer>

#include <coroutine>

namespace korvel::vpn {

namespace {

// Lets the event loop run once before the coroutine goes on.
struct YieldToEventLoop {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QTimer::singleShot(0, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace

QString toString(VpnTunnelState state)
{
    switch (state) {
    case VpnTunnelState::disconnected:
        return QStringLiteral("VpnTunnelState.disconnected");
    case VpnTunnelState::connecting:
        return QStringLiteral("VpnTunnelState.connecting");
    case VpnTunnelState::connected:
        return QStringLiteral("VpnTunnelState.connected");
    case VpnTunnelState::disconnecting:
        return QStringLiteral("VpnTunnelState.disconnecting");
    }
    return {};
}

StubKorvelVpn::StubKorvelVpn(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

void StubKorvelVpn::transition(VpnTunnelState state)
{
    m_state = state;
    if (m_closed)
        return;
    const VpnEvent happened{state, m_clock.currentDateTime().toUTC()};
    QMetaObject::invokeMethod(
        this, [this, happened] { Q_EMIT event(happened); }, Qt::QueuedConnection);
}

QCoro::Task<> StubKorvelVpn::connect(VpnProfile)
{
    if (m_state == VpnTunnelState::connected || m_state == VpnTunnelState::connecting)
        co_return;
    QPointer guard(this);
    co_await YieldToEventLoop{};
    if (!guard)
        co_return;
    transition(VpnTunnelState::connecting);
    co_await m_clock.sleep(kConnectDelay);
    if (!guard)
        co_return;
    transition(VpnTunnelState::connected);
    co_await YieldToEventLoop{};
}

QCoro::Task<> StubKorvelVpn::disconnect()
{
    if (m_state == VpnTunnelState::disconnected)
        co_return;
    QPointer guard(this);
    co_await YieldToEventLoop{};
    if (!guard)
        co_return;
    transition(VpnTunnelState::disconnecting);
    co_await m_clock.sleep(kDisconnectDelay);
    if (!guard)
        co_return;
    transition(VpnTunnelState::disconnected);
    co_await YieldToEventLoop{};
}

void StubKorvelVpn::close()
{
    m_closed = true;
}

}  // namespace korvel::vpn
