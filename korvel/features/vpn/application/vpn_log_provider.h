#pragma once

#include "state/provider_container.h"
#include "state/state_provider.h"
#include "vpn_log_buffer.h"

#include <memory>

namespace korvel {

// The engine's VPN log for the whole run; every change of the buffer recomputes its watchers.
extern const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogProvider;

// The reconnect counter the diagnostics cards show (and set back to 0); 0 at start, kept for the run.
extern const StateProvider<int> vpnReconnectCountProvider;

}  // namespace korvel
