#pragma once

#include "features/vpn/application/engine_snapshot.h"
#include "features/vpn/data/dev_test_servers.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "share_link.h"
#include "state/provider_container.h"

#include <QString>

#include <memory>
#include <optional>

namespace korvel {

class Router;

class VpnConnectAttempts;
struct VpnConnectScreen;

// What the server picker has picked, as the home screen's main button sees it.
struct VpnPicks {
    std::optional<DevTestServer> dev;
    std::optional<MobileService> service;
    std::optional<vpn::VpnNode> node;
};

// The home screen's main button: connect to the pick (a link node, a test server or the account's
// service), or cancel and disconnect.
//
// A service connect reads the account's subscriptions and the chosen one's configuration before
// it reaches the engine, and falls back to the legacy service connect on transport failures and
// 502/503 answers. Each connect is one attempt of the run (VpnConnectAttempts), which gives up on it
// after 15 seconds in connecting: cancelling it, giving up on it, picking another server in the
// picker, any other stop of the engine (the settings' reset) or a sign-out before it reaches the
// engine ends it, on whichever page, and the steps of an ended attempt never reach the engine. A
// failure that is not a fall-back case ends the attempt at once with its own message.
class VpnConnectFlow final {
public:
    VpnConnectFlow(ProviderContainer& container, Router& router);
    ~VpnConnectFlow();
    Q_DISABLE_COPY_MOVE(VpnConnectFlow)

    // The main button's tap in `stage`.
    void toggle(const VpnPicks& picks, EngineStage stage);

private:
    ProviderContainer& m_container;
    Router& m_router;
    std::shared_ptr<VpnConnectAttempts> m_attempts;
    // Shared with the service connects that may outlive the screen.
    std::shared_ptr<VpnConnectScreen> m_screen;
};

}  // namespace korvel
