#pragma once

#include "features/vpn/application/engine_snapshot.h"

#include <QString>

namespace korvel {

// One cell of the monitor's totals: the value over its unit.
struct TotalCell {
    QString value;
    QString unit;

    bool operator==(const TotalCell&) const = default;
};

// The session's totals from the engine's snapshot: bytes sent and received while connected,
// "—" over "idle" in any other stage; the destinations are always "0" over "hosts".
struct MonitorTotals {
    TotalCell upload;
    TotalCell download;
    TotalCell destinations;

    [[nodiscard]] static MonitorTotals fromSnapshot(const EngineSnapshot& snapshot);
    bool operator==(const MonitorTotals&) const = default;
};

}  // namespace korvel
