#pragma once

#include "features/vpn/application/v2ray_engine.h"
#include "state/provider_container.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korvel {

enum class ProofGroup { cn, overseas };
enum class ProofRoute { direct, proxy, unknown };

struct ProofTarget {
    ProofGroup group = ProofGroup::cn;
    QString address;
    quint16 port = 0;
    QString label;
};

// One target's connection attempt and the route the engine took for it.
struct ProofResult {
    ProofGroup group = ProofGroup::cn;
    QString address;
    quint16 port = 0;
    QString label;
    bool connected = false;
    qint64 ms = 0;
    ProofRoute route = ProofRoute::unknown;
    QString detail;

    // The route of a decision about this target's address ("DIRECT" or a proxy); unchanged
    // without one.
    [[nodiscard]] ProofResult withDecision(const std::optional<VpnRouteDecision>& decision) const;

    bool operator==(const ProofResult&) const = default;
};

struct ProofSummary {
    int direct = 0;
    int proxy = 0;
    int uncaptured = 0;
    int total = 0;

    [[nodiscard]] static ProofSummary fromResults(const QList<ProofResult>& results);
    bool operator==(const ProofSummary&) const = default;
};

// Six servers in the direct region and two overseas public resolvers, probed in this order.
[[nodiscard]] const QList<ProofTarget>& externalProofTargets();

// The targets the monitor's proof probes: the fixed eight; tests put loopback servers here.
extern const Provider<QList<ProofTarget>> externalProofTargetsProvider;

// Connects to every target at once, then reads which route the engine chose for each.
class ExternalProof final {
public:
    static constexpr Duration kConnectLimit = std::chrono::seconds(3);
    static constexpr Duration kDecisionPause = std::chrono::milliseconds(400);

    // The engine's recent route decisions, oldest first.
    using DecisionReader = std::function<QList<VpnRouteDecision>()>;

    ExternalProof(Clock& clock, QList<ProofTarget> targets = externalProofTargets())
        : m_clock(clock), m_targets(std::move(targets))
    {
    }

    // One result per target, in target order.
    QCoro::Task<QList<ProofResult>> run(DecisionReader decisions) const;

private:
    Clock& m_clock;
    QList<ProofTarget> m_targets;
};

}  // namespace korvel
