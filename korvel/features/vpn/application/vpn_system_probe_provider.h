#pragma once

#include "diagnostics/vpn_system_probe.h"
#include "state/provider_container.h"

#include <QCoroTask>

#include <functional>

namespace korvel {

// Runs the engine's system probe (name lookup, connectivity, direct address, public address) on
// the screens' clock; tests replace it, since the real one reaches outside hosts.
using VpnSystemProbe = std::function<QCoro::Task<vpn::VpnSystemProbeReport>()>;
extern const Provider<VpnSystemProbe> vpnSystemProbeProvider;

}  // namespace korvel
