#include "features/network/application/external_proof.h"

#include "features/network/data/tcp_connect.h"

#include <vector>

namespace korvel {
namespace {

QCoro::Task<ProofResult> probeTarget(Clock& clock, ProofTarget target)
{
    auto connecting = tcpConnect(clock, target.address, target.port, ExternalProof::kConnectLimit);
    const TcpConnectOutcome outcome = co_await std::move(connecting);
    co_return ProofResult{target.group, target.address,    target.port,
                          target.label, outcome.connected, outcome.elapsedMs};
}

}  // namespace

ProofResult ProofResult::withDecision(const std::optional<VpnRouteDecision>& decision) const
{
    if (!decision)
        return *this;
    ProofResult decided = *this;
    decided.route = decision->policy.compare(QLatin1String("DIRECT"), Qt::CaseInsensitive) == 0 ? ProofRoute::direct
                                                                                                : ProofRoute::proxy;
    return decided;
}

ProofSummary ProofSummary::fromResults(const QList<ProofResult>& results)
{
    ProofSummary summary;
    for (const ProofResult& result : results) {
        switch (result.route) {
        case ProofRoute::direct:
            ++summary.direct;
            break;
        case ProofRoute::proxy:
            ++summary.proxy;
            break;
        case ProofRoute::unknown:
            ++summary.uncaptured;
            break;
        }
    }
    summary.total = int(results.size());
    return summary;
}

const QList<ProofTarget>& externalProofTargets()
{
    static const QString direct = QStringLiteral("Direct-region target");
    static const QList<ProofTarget> targets{
        {ProofGroup::cn, QStringLiteral("220.181.38.148"), 80, direct},
        {ProofGroup::cn, QStringLiteral("180.101.50.242"), 80, direct},
        {ProofGroup::cn, QStringLiteral("61.135.169.125"), 80, direct},
        {ProofGroup::cn, QStringLiteral("223.5.5.5"), 443, direct},
        {ProofGroup::cn, QStringLiteral("119.29.29.29"), 443, direct},
        {ProofGroup::cn, QStringLiteral("114.114.114.114"), 80, direct},
        {ProofGroup::overseas, QStringLiteral("1.1.1.1"), 443, QStringLiteral("Cloudflare")},
        {ProofGroup::overseas, QStringLiteral("8.8.8.8"), 443, QStringLiteral("Google DNS")},
    };
    return targets;
}

const Provider<QList<ProofTarget>> externalProofTargetsProvider{QStringLiteral("externalProofTargetsProvider"),
                                                                [](Ref) { return externalProofTargets(); }};

QCoro::Task<QList<ProofResult>> ExternalProof::run(DecisionReader decisions) const
{
    // Every attempt starts now; they run side by side.
    std::vector<QCoro::Task<ProofResult>> attempts;
    for (const ProofTarget& target : m_targets)
        attempts.push_back(probeTarget(m_clock, target));
    QList<ProofResult> results;
    for (auto& attempt : attempts)
        results.append(co_await std::move(attempt));
    auto pausing = m_clock.sleep(kDecisionPause);
    co_await std::move(pausing);
    const QList<VpnRouteDecision> recent = decisions();
    for (ProofResult& result : results) {
        std::optional<VpnRouteDecision> newest;
        for (const VpnRouteDecision& decision : recent) {
            if (decision.host == result.address)
                newest = decision;
        }
        result = result.withDecision(newest);
    }
    co_return results;
}

}  // namespace korvel
