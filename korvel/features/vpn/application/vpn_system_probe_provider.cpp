#include "features/vpn/application/vpn_system_probe_provider.h"

#include "api/shared_providers.h"

#include <QNetworkAccessManager>

#include <memory>

namespace korvel {

namespace {

// Holds the network manager and the clock for as long as the probe runs.
QCoro::Task<vpn::VpnSystemProbeReport> probe(std::shared_ptr<QNetworkAccessManager> network,
                                             std::shared_ptr<Clock> clock)
{
    auto probing = vpn::runVpnSystemProbe(*network, *clock);
    co_return co_await std::move(probing);
}

}  // namespace

const Provider<VpnSystemProbe> vpnSystemProbeProvider{
    QStringLiteral("vpnSystemProbeProvider"), [](Ref ref) -> VpnSystemProbe {
        return [network = std::make_shared<QNetworkAccessManager>(), clock = ref.read(clockProvider)] {
            return probe(network, clock);
        };
    }};

}  // namespace korvel
