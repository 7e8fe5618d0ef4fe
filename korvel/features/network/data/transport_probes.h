#pragma once

#include "features/network/data/host_lookup.h"
#include "util/clock.h"
#include "util/lifespan.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace korvel {

// The outcome of one transport probe, as the transport panel lists it.
struct TransportResult {
    QString protocol;
    bool ok = false;
    QString message;
    // None for an input error.
    std::optional<qint64> ms;

    bool operator==(const TransportResult&) const = default;
};

// The name the DNS probe asks for: reserved for documentation, so no real zone is queried.
inline constexpr char kTransportQueryName[] = "example.com";

// One DNS question for the A record of `name` (class IN, recursion desired) with `id`.
[[nodiscard]] QByteArray dnsAQuery(quint16 id, const QString& name = QLatin1String(kTransportQueryName));

// One line of at most 90 characters: runs of white space become one blank, and a text longer
// than 92 characters keeps its first 89 and "…".
[[nodiscard]] QString compactTransportError(const QString& text);

// The TCP and UDP-DNS probes; each never fails and ends within about 4 seconds, its name look-up
// included.
class TransportProbes final {
public:
    static constexpr Duration kLimit = std::chrono::seconds(4);

    TransportProbes(Clock& clock, HostLookup lookup) : m_clock(clock), m_lookup(std::move(lookup)) {}

    QCoro::Task<TransportResult> probeTcp(QString host, quint16 port) const;
    // Sends one A query; only a datagram from the queried address and port that carries the
    // query's id counts as the answer.
    QCoro::Task<TransportResult> probeUdpDns(QString host, quint16 port) const;

private:
    Clock& m_clock;
    HostLookup m_lookup;
    // Its look-ups' time-outs end with it.
    Lifespan m_lifespan;
};

}  // namespace korvel
