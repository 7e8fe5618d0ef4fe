#pragma once

#include "state/provider_container.h"
#include "vpn_log_buffer.h"

#include <memory>

namespace korvel {

// The engine's VPN log for the whole run; every change of the buffer recomputes its watchers.
extern const Provider<std::shared_ptr<vpn::VpnLogBuffer>> vpnLogProvider;

}  // namespace korvel
