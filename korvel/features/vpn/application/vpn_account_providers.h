#pragma once

#include "features/vpn/data/app_node_api_client.h"
#include "features/vpn/data/mobile_vpn_client.h"
#include "features/vpn/data/remote_vpn_cache_store.h"
#include "models/vpn_models.h"
#include "share_link.h"
#include "state/provider_container.h"
#include "vpn_client.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The account's VPN data as providers. Back-end reads run through withAutoRefresh with the
// session's access token; the session-bound ones are recomputed on every session notification
// and, signed out, give their empty value without a call (or fail with "Not signed in").
namespace korvel {

// The account VPN client on the built-in origin and the shared transport (15 seconds per call).
extern const Provider<std::shared_ptr<MobileVpnClient>> mobileVpnClientProvider;
// The per-user cache in the keychain.
extern const Provider<std::shared_ptr<RemoteVpnCacheStore>> remoteVpnCacheStoreProvider;
// The API library's VpnClient; start-up overrides it (the default fails).
extern const Provider<std::shared_ptr<VpnClient>> vpnClientProvider;
// The node panel's client on its own HTTP client, closed when the provider goes.
extern const Provider<std::shared_ptr<AppNodeApiClient>> appNodeApiClientProvider;
extern const Provider<V2RaySocksNodeApiSettings> v2RaySocksNodeApiSettingsProvider;

// The current access token, none when signed out.
extern const Provider<std::optional<QString>> magicLinkSessionAccessToken;

// Zero or one service; no cache.
extern const AsyncProvider<std::vector<MobileService>> myServicesProvider;
// Written to the user's cache; a failed fetch (or cache write) answers from that user's cached
// subscriptions when there are any, else fails with its error.
extern const AsyncProvider<std::vector<KorvelVpnSubscription>> myVpnSubscriptionsProvider;
// By subscription id; auto-dispose; no cache.
extern const AsyncProviderFamily<KorvelVpnConfig, QString> vpnConfigProvider;
// By service id; written to the user's cache, and answered from it when the fetch fails.
extern const AsyncProviderFamily<MobileSublink, qint64> serviceSublinkProvider;
// The nodes of the signed-in user's cached link bodies.
extern const AsyncProvider<std::vector<vpn::VpnNode>> sublinkServersProvider;
// The account's shadowsocks nodes from the node panel, one per distinct link; auto-dispose.
extern const AsyncProvider<std::vector<vpn::VpnNode>> accountShadowsocksNodesProvider;
extern const AsyncProvider<std::vector<MeVpnNode>> meVpnServersProvider;
extern const AsyncProvider<std::optional<VpnSummary>> vpnSummaryProvider;
// By server id; auto-dispose.
extern const AsyncProviderFamily<MeVpnProfile, QString> vpnProfileProvider;
extern const AsyncProvider<VpnUsage> vpnUsageProvider;

// The nodes of link bodies, in order, logged to the VPN log under `source`; lines that do not
// parse are logged and skipped.
[[nodiscard]] std::vector<vpn::VpnNode> parseLegacySublinkNodes(Ref ref, const std::vector<MobileSublink>& sublinks,
                                                                const QString& source);

// An id as the debug lines show it: "none" when empty, whole up to 4 characters, else its last four.
[[nodiscard]] QString lastFour(const QString& value);

}  // namespace korvel
