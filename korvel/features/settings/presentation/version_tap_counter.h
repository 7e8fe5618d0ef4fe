#pragma once

#include "util/clock.h"

#include <optional>

namespace korvel {

// Counts quick taps on the settings' version line: seven taps, the last at most three seconds
// after the first, make a switch of developer mode; a later tap starts a new series.
class VersionTapCounter final {
public:
    static constexpr int kTaps = 7;
    static constexpr Duration kWindow = std::chrono::seconds(3);

    // One tap at `now`; true when it completes a series (the count starts again).
    [[nodiscard]] bool tap(TimePoint now);

private:
    std::optional<TimePoint> m_first;
    int m_count = 0;
};

}  // namespace korvel
