#pragma once

#include <QList>

#include <optional>

namespace korvel {

// The summary of a ping run so far, from each request's round trip (none when it was lost).
struct PingFigures {
    double minMs = 0;
    double avgMs = 0;
    double maxMs = 0;
    // Lost requests in whole percent, halves rounded up.
    int lossPercent = 0;
    // At least 3 answers, all under 1 ms: too fast to be the real target.
    bool suspect = false;

    bool operator==(const PingFigures&) const = default;
};

[[nodiscard]] PingFigures pingFigures(const QList<std::optional<double>>& roundTrips);

}  // namespace korvel
