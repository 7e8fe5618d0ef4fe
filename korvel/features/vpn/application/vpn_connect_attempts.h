#pragma once

#include <QtGlobal>

namespace korvel {

// The VPN screens' connect attempt, one at a time for the whole run. A service connect reads the
// account's data before it reaches the engine; whoever ends the attempt meanwhile (a cancel, the
// connect time-out, a server picked in the picker) keeps those late steps away from the engine and
// the remembered selection, whichever page started it.
class VpnConnectAttempts final {
public:
    using Id = quint64;

    // Starts a new attempt, which ends any earlier one.
    [[nodiscard]] Id begin() { return ++m_current; }
    // Ends the pending attempt, if any.
    void end() { ++m_current; }
    [[nodiscard]] bool isCurrent(Id attempt) const { return attempt == m_current; }

private:
    Id m_current = 0;
};

}  // namespace korvel
