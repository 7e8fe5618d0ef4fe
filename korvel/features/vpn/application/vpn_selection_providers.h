#pragma once

#include "features/vpn/data/active_vpn_selection_store.h"
#include "features/vpn/data/dev_test_servers.h"
#include "features/vpn/data/local_vpn_node_store.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "share_link.h"
#include "state/provider_container.h"
#include "state/state_provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// What the user picked to connect to: four in-memory picks, the selection remembered in the
// keychain across restarts, the hydrator that turns it back into a pick, the sign-out reset, and
// the nodes stored on this device.
namespace korvel {

// The in-memory picks, none at start. Only the server picker sets them (and the settings' VPN reset
// and the sign-out reset clear them).
extern const StateProvider<std::optional<vpn::VpnNode>> activeSublinkServerProvider;
extern const StateProvider<std::optional<DevTestServer>> activeDevServerProvider;
extern const StateProvider<std::optional<MobileService>> activeServiceProvider;
// The server id of a picked account server; none for every other pick.
extern const StateProvider<std::optional<QString>> activeVpnNodeIdProvider;

extern const Provider<std::shared_ptr<ActiveVpnSelectionStore>> activeVpnSelectionStoreProvider;
// The remembered selection; invalidated after every persist or clear below.
extern const AsyncProvider<std::optional<ActiveVpnSelection>> activeVpnSelectionProvider;
// Watch it to keep turning the remembered selection into the active pick (one event-loop turn
// later, and only while no link node and no test server is picked).
extern const Provider<std::monostate> activeVpnSelectionHydratorProvider;
// Watch it to clear the three picks when the session goes from signed in to signed out.
extern const Provider<std::monostate> activePicksResetOnSignOutProvider;

extern const Provider<std::shared_ptr<LocalVpnNodeStore>> localVpnNodeStoreProvider;
// The build's fixed test link, "" when the build sets none.
extern const Provider<QString> fixedTestVpnLinkProvider;
// The nodes stored on this device, newest first, after adding or removing the build's fixed test node.
extern const AsyncProvider<std::vector<LocalVpnNode>> localVpnNodesProvider;

// The asynchronous notifier behind localVpnNodesProvider.
class LocalVpnNodesNotifier final {
public:
    [[nodiscard]] static QCoro::Task<std::vector<LocalVpnNode>> build(Ref ref);
    // Deletes the node, then publishes the reloaded list.
    static QCoro::Task<> remove(ProviderContainer& container, QString id);
};

// Remembering and forgetting the selection; each ends by invalidating activeVpnSelectionProvider.
// Keychain failures reach the caller.
QCoro::Task<> persistActiveVpnSublinkSelection(ProviderContainer& container, vpn::VpnNode node);
QCoro::Task<> persistActiveVpnDevSelection(ProviderContainer& container, DevTestServer server);
// A non-blank `rawUri` remembers that link (kind sublink); otherwise the service itself.
QCoro::Task<> persistActiveVpnServiceSelection(ProviderContainer& container, MobileService service,
                                               std::optional<QString> label = std::nullopt,
                                               std::optional<QString> rawUri = std::nullopt);
QCoro::Task<> clearActiveVpnSelection(ProviderContainer& container);
// The same from inside a provider.
QCoro::Task<> clearActiveVpnSelectionFromProvider(Ref ref);

}  // namespace korvel
