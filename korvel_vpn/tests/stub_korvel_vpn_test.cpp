/*
 * Drives the stub tunnel on a fake clock and checks how much virtual time connecting and
 * disconnecting take and which states are announced on the way. The fixture appends the state of
 * each event to one shared list, which a test compares in order and clears before it looks at the
 * next step. A helper turns a coroutine into a duration by moving the clock until the coroutine
 * ends.
 */
#include "stub_korvel_vpn.h"

#include "kit/fake_clock.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace korvel::vpn {
namespace {

using namespace std::chrono_literals;

class StubKorvelVpnTest : public ::testing::Test {
protected:
    StubKorvelVpnTest()
    {
        QObject::connect(&m_tunnel, &StubKorvelVpn::event,
                         [this](const VpnEvent& event) { m_events.push_back(event.state); });
    }

    // Runs `task` while virtual time moves in small steps; gives the virtual time it took. The stub
    // waits on the clock alone, so no real time passes between the steps.
    Duration run(QCoro::Task<> task)
    {
        bool done = false;
        // The lambda captures nothing because the closure dies with this statement while the
        // coroutine may still be suspended; parameters live on in the coroutine's own frame.
        auto runner = [](QCoro::Task<> task, bool* done) -> QCoro::Task<> {
            co_await std::move(task);
            *done = true;
        }(std::move(task), &done);
        const TimePoint start = m_clock.now();
        // A task that never waits is done before the first step and measures 0ms; one of 300ms
        // takes 30 steps. The 2s limit ends a task that hangs.
        for (QCoreApplication::processEvents(); !done && m_clock.now() - start < 2s; QCoreApplication::processEvents())
            m_clock.advance(10ms);
        EXPECT_TRUE(done);
        return std::chrono::duration_cast<Duration>(m_clock.now() - start);
    }

    korvel::testing::FakeClock m_clock;
    StubKorvelVpn m_tunnel{m_clock};
    std::vector<VpnTunnelState> m_events;
};

TEST_F(StubKorvelVpnTest, ConnectTakesThreeHundredMillisecondsAndTwoEvents)
{
    EXPECT_EQ(run(m_tunnel.connect({})), 300ms);
    EXPECT_EQ(m_tunnel.state(), VpnTunnelState::connected);
    EXPECT_EQ(m_events, (std::vector{VpnTunnelState::connecting, VpnTunnelState::connected}));

    m_events.clear();
    EXPECT_EQ(run(m_tunnel.connect({})), 0ms);
    EXPECT_TRUE(m_events.empty());

    EXPECT_EQ(run(m_tunnel.disconnect()), 50ms);
    EXPECT_EQ(m_tunnel.state(), VpnTunnelState::disconnected);
    EXPECT_EQ(m_events, (std::vector{VpnTunnelState::disconnecting, VpnTunnelState::disconnected}));
}

TEST_F(StubKorvelVpnTest, DisconnectWhileDisconnectedDoesNothing)
{
    EXPECT_EQ(run(m_tunnel.disconnect()), 0ms);
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(toString(m_tunnel.state()), QStringLiteral("VpnTunnelState.disconnected"));
}

TEST_F(StubKorvelVpnTest, ClosedTunnelAnnouncesNothing)
{
    m_tunnel.close();
    run(m_tunnel.connect({}));
    EXPECT_EQ(m_tunnel.state(), VpnTunnelState::connected);
    EXPECT_TRUE(m_events.empty());
}

}  // namespace
}  // namespace korvel::vpn
