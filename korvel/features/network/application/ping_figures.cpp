#include "features/network/application/ping_figures.h"

#include <algorithm>
#include <cmath>

namespace korvel {

PingFigures pingFigures(const QList<std::optional<double>>& roundTrips)
{
    QList<double> answered;
    for (const auto& rtt : roundTrips) {
        if (rtt)
            answered.append(*rtt);
    }
    PingFigures figures;
    if (!answered.isEmpty()) {
        figures.minMs = *std::min_element(answered.cbegin(), answered.cend());
        figures.maxMs = *std::max_element(answered.cbegin(), answered.cend());
        double sum = 0;
        for (const double rtt : answered)
            sum += rtt;
        figures.avgMs = sum / double(answered.size());
    }
    if (!roundTrips.isEmpty())
        figures.lossPercent =
            int(std::lround(double(roundTrips.size() - answered.size()) * 100.0 / double(roundTrips.size())));
    figures.suspect = answered.size() >= 3 && figures.maxMs < 1.0;
    return figures;
}

}  // namespace korvel
