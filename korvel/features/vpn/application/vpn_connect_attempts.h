#pragma once

#include "util/clock.h"

#include <QMetaObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace korvel {

class V2rayEngine;

// The VPN screens' connect attempt, one at a time for the whole run, with its 15-second give-up.
// A service connect reads the account's data before it reaches the engine; whoever ends the
// attempt meanwhile keeps those late steps away from the engine and the remembered selection,
// whichever page started it. Every disconnect the engine is asked for ends it, whoever asks (a
// cancel, the time-out, the settings' reset, a failed connect), and so does a server picked in the
// picker or the diagnostics. The time-out lives here rather than with a page, so that it fires
// whatever becomes of the page that armed it.
class VpnConnectAttempts final {
public:
    using Id = quint64;
    static constexpr Duration kTimeout = std::chrono::seconds(15);

    // `timedOut` tells the user that the time-out gave up on a connect.
    VpnConnectAttempts(std::shared_ptr<V2rayEngine> engine, std::shared_ptr<Clock> clock,
                       std::function<void()> timedOut);
    ~VpnConnectAttempts();
    Q_DISABLE_COPY_MOVE(VpnConnectAttempts)

    // Starts a new attempt, which ends any earlier one, and arms the time-out unless it is armed
    // already (a second start does not extend it). When it fires with the engine still connecting
    // or initializing, it ends the attempt and disconnects; any other stage disarms it first.
    [[nodiscard]] Id begin();
    // Ends the pending attempt, if any: its late steps reach nothing. A server switch the time-out
    // still guards.
    void end();
    // The user gave up on the connect: ends the attempt and disarms the time-out.
    void cancel();
    // Moves the engine to another server, ending the pending attempt first: a configuration that
    // arrives for the old choice connects nothing.
    void switchServer(const QString& link, const QString& label);
    [[nodiscard]] bool isCurrent(Id attempt) const { return attempt == m_current; }
    [[nodiscard]] bool timeoutArmed() const { return m_timeout != nullptr; }

private:
    void onTimeout();

    std::shared_ptr<V2rayEngine> m_engine;
    std::shared_ptr<Clock> m_clock;
    std::function<void()> m_timedOut;
    QMetaObject::Connection m_stages;
    QMetaObject::Connection m_stops;
    std::unique_ptr<TimerHandle> m_timeout;
    Id m_current = 0;
};

}  // namespace korvel
