#pragma once

#include "features/network/application/wifi_info_service.h"

#include <QList>
#include <QString>

namespace korvel {

// How many of the four bars a strength in dBm lights.
[[nodiscard]] int signalBars(int dbm);
// The one-line verdict on a strength in dBm.
[[nodiscard]] QString signalVerdict(int dbm);

// The strength history after a new snapshot: 40 samples, oldest first; the first strength fills
// all 40, a snapshot without one keeps the history, and losing Wi-Fi empties it.
inline constexpr int kSignalHistoryLength = 40;
[[nodiscard]] QList<int> nextSignalHistory(const QList<int>& history, const WifiSnapshot& snapshot);

}  // namespace korvel
