#pragma once

#include "features/vpn/application/engine_snapshot.h"
#include "features/vpn/application/v2ray_engine.h"
#include "features/vpn/application/vpn_connect_attempts.h"
#include "features/vpn/application/vpn_usage_reporter.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

// Where the engine finds and runs the proxy core; tests point it at a stand-in core.
extern const Provider<vpn::DesktopVpnEnvironment> vpnDesktopEnvironmentProvider;
// The one engine of the run, with the account client, the preferences (none when they cannot be
// read) and the engine log; every engine change recomputes its watchers.
extern const Provider<std::shared_ptr<V2rayEngine>> v2rayEngineProvider;
// The engine's current snapshot, recomputed on every engine change.
extern const Provider<EngineSnapshot> engineSnapshotProvider;
// The connect attempt of the VPN screens with its time-out, kept for the run.
extern const Provider<std::shared_ptr<VpnConnectAttempts>> vpnConnectAttemptsProvider;
// The usage reporter, following the engine's snapshots from its first use on; kept for the run.
extern const Provider<std::shared_ptr<VpnUsageReporter>> vpnUsageReporterProvider;

}  // namespace korvel
