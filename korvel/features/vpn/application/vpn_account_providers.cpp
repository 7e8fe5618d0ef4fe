/*
 * Builds the account's VPN data as a graph of providers: clients and a cache at the bottom,
 * fetches above them, node lists on top. Most fetches wrap a client call that takes a token and
 * hand it to withAutoRefresh, and most first leave early when the session is signed out.
 * Subscriptions and link bodies are also written to the user's cache, which can answer when the
 * fetch or that write fails. The node list of sublinkServersProvider comes from that cache alone,
 * and in this code serviceSublinkProvider is what stores link bodies there. Links from the cache
 * and from the node panel become nodes through the same parser.
 */
#include "features/vpn/application/vpn_account_providers.h"

#include "api/shared_providers.h"
#include "diagnostics/vpn_node_summary.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_log_provider.h"
#include "vpn_app_settings.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QLoggingCategory>

#include <functional>

namespace korvel {
namespace {

using Subscriptions = std::vector<KorvelVpnSubscription>;
using Nodes = std::vector<vpn::VpnNode>;

// A session that moved on (signed out) between a fetch and its cache write.
[[noreturn]] void signedOutMeanwhile()
{
    throw MobileVpnException(QStringLiteral("Not signed in"));
}

// Called after a fetch has been awaited, so it reads the session again instead of relying on the
// check made before the await. Its callers evaluate it as an argument inside their try block: a
// sign-out in between throws before the cache write starts, and the exception becomes the stored
// failure.
QString currentUserId(const MagicLinkSession& session)
{
    if (!session.bundle())
        signedOutMeanwhile();
    return session.bundle()->userId();
}

// Keeps the scheme, host and port of the first candidate and drops its path, query and fragment.
// The candidate list must not be empty, since constFirst has that as a precondition.
QUrl builtInOrigin()
{
    return resolveApiCandidates().constFirst().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace

QString lastFour(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("none");
    // The ellipsis comes on top of the four characters: "120457" becomes "…0457", while "1234"
    // stays whole.
    return value.size() <= 4 ? value : QChar(0x2026) + value.right(4);
}

// A const object at namespace scope is local to its file by default. The extern declarations in
// the included header are what make these providers visible to other files.
const Provider<std::shared_ptr<MobileVpnClient>> mobileVpnClientProvider{
    QStringLiteral("mobileVpnClientProvider"), [](Ref ref) {
        std::shared_ptr<HttpClient> transport = ref.watch(apiHttpClientProvider);
        return std::make_shared<MobileVpnClient>(builtInOrigin(), std::move(transport));
    }};

const Provider<std::shared_ptr<RemoteVpnCacheStore>> remoteVpnCacheStoreProvider{
    QStringLiteral("remoteVpnCacheStoreProvider"), [](Ref ref) -> std::shared_ptr<RemoteVpnCacheStore> {
        return std::make_shared<SecureRemoteVpnCacheStore>(ref.watch(secureStoreProvider));
    }};

const Provider<std::shared_ptr<VpnClient>> vpnClientProvider{
    QStringLiteral("vpnClientProvider"), [](Ref) -> std::shared_ptr<VpnClient> {
        // Without the override, the providers here that watch this one fail with this error.
        // meVpnServersProvider and vpnSummaryProvider reach it only when signed in.
        throw UnimplementedError("override vpnClientProvider in main with the prod base URL");
    }};

const Provider<std::shared_ptr<AppNodeApiClient>> appNodeApiClientProvider{
    QStringLiteral("appNodeApiClientProvider"), [](Ref ref) {
        // Shared between the client and the dispose callback. The callback holds its own
        // shared_ptr, so the object it closes still exists when the provider goes.
        std::shared_ptr<HttpClient> http = createKorvelHttpClient();
        ref.onDispose([http] { http->close(); });
        // Both settings are trimmed, so blanks around a configured value do not end up in the URL
        // or the key.
        return std::make_shared<AppNodeApiClient>(QUrl(QString::fromUtf8(settings::vpn::kNodePanelOrigin).trimmed()),
                                                  http, QString::fromUtf8(settings::vpn::kNodePanelAppKey).trimmed());
    }};

const Provider<V2RaySocksNodeApiSettings> v2RaySocksNodeApiSettingsProvider{
    QStringLiteral("v2RaySocksNodeApiSettingsProvider"), [](Ref) { return V2RaySocksNodeApiSettings::fromBuild(); }};

// Hands out the token the session holds at this moment and does not renew it. The fetches below do
// not use this provider; they get their token from withAutoRefresh.
const Provider<std::optional<QString>> magicLinkSessionAccessToken{
    QStringLiteral("magicLinkSessionAccessToken"), [](Ref ref) -> std::optional<QString> {
        const auto session = ref.watch(magicLinkSessionProvider);
        if (!session->bundle())
            return std::nullopt;
        return session->bundle()->tokens().accessToken();
    }};

const AsyncProvider<std::vector<MobileService>> myServicesProvider{
    QStringLiteral("myServicesProvider"), [](Ref ref) -> QCoro::Task<std::vector<MobileService>> {
        const auto session = watchAccountSession(ref);
        if (!session->isSignedIn())
            co_return std::vector<MobileService>{};
        const auto client = ref.watch(mobileVpnClientProvider);
        // The token is an argument, not a capture, so withAutoRefresh decides which token a call
        // uses. The client is captured as a shared_ptr, which keeps it alive as long as the
        // callable exists.
        std::function<QCoro::Task<std::vector<MobileService>>(QString)> call = [client](QString token) {
            return client->listServices(std::move(token));
        };
        auto fetching = withAutoRefresh<std::vector<MobileService>>(ref, std::move(call));
        co_return co_await std::move(fetching);
    }};

// Fetch, then write to the cache, then return. An exception from either of the first two steps
// leads to the cached copy, or back to the caller if there is none.
const AsyncProvider<Subscriptions> myVpnSubscriptionsProvider{
    QStringLiteral("myVpnSubscriptionsProvider"), [](Ref ref) -> QCoro::Task<Subscriptions> {
        const auto session = watchAccountSession(ref);
        if (!session->isSignedIn())
            co_return Subscriptions{};
        const auto client = ref.watch(mobileVpnClientProvider);
        const auto cache = ref.watch(remoteVpnCacheStoreProvider);

        // co_await is not allowed inside a catch handler, so the exception is stored here and the
        // cache is read after the handler has ended.
        std::exception_ptr failure;
        try {
            std::function<QCoro::Task<Subscriptions>(QString)> call = [client](QString token) {
                return client->listVpnSubscriptions(std::move(token));
            };
            auto fetching = withAutoRefresh<Subscriptions>(ref, std::move(call));
            Subscriptions subscriptions = co_await std::move(fetching);
            // The write is awaited inside the try, so the fetched list is returned only once it
            // has been stored.
            auto writing = cache->replaceSubscriptions(subscriptions, currentUserId(*session));
            co_await std::move(writing);
            co_return subscriptions;
        } catch (...) {
            failure = std::current_exception();
        }
        // Only the cache of whoever is signed in now answers, and only with subscriptions it holds:
        // a document that a link body alone created has an empty list nobody fetched, which would
        // pass a failed read off as an account without subscriptions.
        if (session->bundle()) {
            auto loading = cache->load(session->bundle()->userId());
            const auto cached = co_await std::move(loading);
            if (cached && !cached->subscriptions.empty())
                co_return cached->subscriptions;
        }
        // The caller sees the error of the fetch or the write, not a separate one about the empty
        // cache.
        std::rethrow_exception(failure);
    }};

// A configuration has no empty value to stand for "signed out", so that case throws. The exception
// type matters: buildVpnConfigDiagnosticsReport shows the message of a MobileVpnException but only
// the type name of other errors.
const AsyncProviderFamily<KorvelVpnConfig, QString> vpnConfigProvider{
    QStringLiteral("vpnConfigProvider"),
    [](Ref ref, QString subscriptionId) -> QCoro::Task<KorvelVpnConfig> {
        const auto session = watchAccountSession(ref);
        const auto client = ref.watch(mobileVpnClientProvider);
        if (!session->isSignedIn())
            throw MobileVpnException(QStringLiteral("Not signed in"));
        // The id is captured by value and not moved out of the lambda, so it is still there if the
        // lambda is called again.
        std::function<QCoro::Task<KorvelVpnConfig>(QString)> call = [client, subscriptionId](QString token) {
            return client->getVpnConfig(std::move(token), subscriptionId);
        };
        auto fetching = withAutoRefresh<KorvelVpnConfig>(ref, std::move(call));
        co_return co_await std::move(fetching);
    },
    Lifetime::AutoDispose};

// Works like myVpnSubscriptionsProvider, with two differences: signed out it throws, and in the
// fallback any body cached under this service id answers, without a test for emptiness.
const AsyncProviderFamily<MobileSublink, qint64> serviceSublinkProvider{
    QStringLiteral("serviceSublinkProvider"), [](Ref ref, qint64 serviceId) -> QCoro::Task<MobileSublink> {
        const auto session = watchAccountSession(ref);
        const auto client = ref.watch(mobileVpnClientProvider);
        const auto cache = ref.watch(remoteVpnCacheStoreProvider);
        if (!session->isSignedIn())
            throw MobileVpnException(QStringLiteral("Not signed in"));

        std::exception_ptr failure;
        try {
            std::function<QCoro::Task<MobileSublink>(QString)> call = [client, serviceId](QString token) {
                return client->fetchSublink(std::move(token), serviceId);
            };
            auto fetching = withAutoRefresh<MobileSublink>(ref, std::move(call));
            MobileSublink sublink = co_await std::move(fetching);
            auto writing = cache->replaceSublink(sublink, currentUserId(*session));
            co_await std::move(writing);
            co_return sublink;
        } catch (...) {
            failure = std::current_exception();
        }
        // A sign-out during the fetch leaves no bundle, so no cached body is given out and the
        // failure is rethrown.
        if (session->bundle()) {
            auto loading = cache->load(session->bundle()->userId());
            const auto cached = co_await std::move(loading);
            if (cached) {
                // The pointer comes from `cached`, a local of this coroutine, so the body itself
                // is copied into the result.
                if (const MobileSublink* sublink = cached->sublink(serviceId))
                    co_return *sublink;
            }
        }
        std::rethrow_exception(failure);
    }};

// Nodes keep the order of the bodies and of the lines within them, and equal links are not merged.
// Two bodies of three and two lines with one bad line give four nodes and seven entries in the VPN
// log: one per body and one per line.
std::vector<vpn::VpnNode> parseLegacySublinkNodes(Ref ref, const std::vector<MobileSublink>& sublinks,
                                                  const QString& source)
{
    // The log is only written to, so it is read and not watched.
    const auto log = ref.read(vpnLogProvider);
    Nodes nodes;
    for (const MobileSublink& sublink : sublinks) {
        const QString service = lastFour(QString::number(sublink.serviceId));
        const QStringList lines = sublink.uriLines();
        log->add(QStringLiteral("remote nodes source=%1 service=%2 lines=%3").arg(source, service).arg(lines.size()));
        for (qsizetype n = 0; n < lines.size(); ++n) {
            // Numbers lines from 1, so the first of three reads "#1/3". The summary is later
            // appended with + and not passed through arg(), so a percent sign in it cannot be
            // taken for a placeholder.
            const QString prefix = QStringLiteral("remote node source=%1 service=%2 #%3/%4 ")
                                       .arg(source, service)
                                       .arg(n + 1)
                                       .arg(lines.size());
            // Only FormatException is held to its own line; another exception would leave the
            // function and lose the nodes gathered so far.
            try {
                const vpn::ParsedVpnUri parsed = vpn::parseVpnUri(lines[n]);
                log->add(prefix + vpn::vpnRemoteNodeSummary(lines[n], parsed));
                nodes.push_back(vpn::VpnNode::fromParsedVpnUri(parsed));
            } catch (const vpn::FormatException&) {
                log->add(prefix + vpn::vpnRemoteNodeSummary(lines[n], std::nullopt)
                         + QStringLiteral(" parse=FAIL error=FormatException"));
            }
        }
    }
    // Collects each scheme once, in the order first seen: vmess, vless, vmess is logged as
    // "vmess,vless".
    QStringList schemes;
    for (const auto& node : nodes) {
        if (!schemes.contains(node.scheme()))
            schemes.append(node.scheme());
    }
    qCDebug(vpn::lcVpn).noquote() << QStringLiteral("[vpn-debug] parsed=%1 servers from sublink (schemes=%2)")
                                         .arg(nodes.size())
                                         .arg(schemes.join(QLatin1Char(',')));
    return nodes;
}

const AsyncProvider<Nodes> sublinkServersProvider{
    QStringLiteral("sublinkServersProvider"), [](Ref ref) -> QCoro::Task<Nodes> {
        const auto session = watchAccountSession(ref);
        const auto cache = ref.watch(remoteVpnCacheStoreProvider);
        // Watched as an AsyncValue and not awaited, so the nodes neither wait for the service list
        // nor fail with it. The value feeds only the debug line below, yet a change in it still
        // runs this provider again.
        const AsyncValue<std::vector<MobileService>> services = ref.watch(myServicesProvider);
        if (!session->isSignedIn())
            co_return Nodes{};

        QStringList states;
        // While the services are loading or after they failed without a value, the log shows a
        // length of 0.
        const std::vector<MobileService> known = services.hasValue() ? services.value() : std::vector<MobileService>{};
        for (const auto& service : known) {
            states.append(QStringLiteral("id=%1/status=%2/hasSub=%3")
                              .arg(lastFour(QString::number(service.id)), service.status,
                                   service.hasSublink ? QStringLiteral("true") : QStringLiteral("false")));
        }
        qCDebug(vpn::lcVpn).noquote() << QStringLiteral("[vpn-debug] services.length=%1 states=%2")
                                             .arg(known.size())
                                             .arg(states.join(QLatin1Char(',')));
        // The account summary never offers a service with a link body, so only the cache serves.
        qCDebug(vpn::lcVpn).noquote() << QStringLiteral(
            "[vpn-debug] no firstActive (need isActive && hasSublink) \u2014 sublink section empty");

        // Relies on the isSignedIn check above. There is no co_await between the two, so the
        // session is not given up to other tasks in the meantime.
        auto loading = cache->load(session->bundle()->userId());
        const auto cached = co_await std::move(loading);
        std::vector<MobileSublink> sublinks;
        if (cached) {
            // The cache holds pairs and only the link body is needed. The order of its container
            // becomes the order of the nodes.
            for (const auto& entry : cached->sublinks)
                sublinks.push_back(entry.second);
        }
        co_return parseLegacySublinkNodes(ref, sublinks, QStringLiteral("cache"));
    }};

// Unlike the other fetches, this one does not go through withAutoRefresh: the calls name the user
// by e-mail and id and take no access token.
const AsyncProvider<Nodes> accountShadowsocksNodesProvider{
    QStringLiteral("accountShadowsocksNodesProvider"),
    [](Ref ref) -> QCoro::Task<Nodes> {
        const auto session = watchAccountSession(ref);
        if (!session->isSignedIn())
            co_return Nodes{};
        const auto client = ref.watch(appNodeApiClientProvider);
        // Held in a local across both awaits, so the sync and the listing use the same account
        // even if the session changes in between.
        const auto bundle = session->bundle();

        // The sync must finish before the proxies are listed; if it throws, nothing is listed and
        // the provider fails.
        auto syncing = client->syncUser(bundle->email(), bundle->userId());
        co_await std::move(syncing);
        auto listing = client->listProxies(bundle->userId());
        const std::vector<AppProxyConfig> proxies = co_await std::move(listing);

        Nodes nodes;
        for (const AppProxyConfig& proxy : proxies) {
            // The kind is compared in lower case, so "Shadowsocks" passes too; other kinds are
            // left out without a log line.
            if (proxy.kind.toLower() != QLatin1String("shadowsocks"))
                continue;
            std::optional<vpn::ParsedVpnUri> parsed;
            try {
                parsed = vpn::parseVpnUri(proxy.toSsUri());
            } catch (const vpn::FormatException&) {
                // One unusable record (a port outside 0..65535, say) costs only itself.
                qCWarning(vpn::lcVpn).noquote()
                    << QStringLiteral("[vpn-debug] node panel proxy skipped: its link does not parse");
                continue;
            }
            vpn::VpnNode node = vpn::VpnNode::fromParsedVpnUri(*parsed);
            // For a link seen before, the later node takes over the earlier one's place. Links A,
            // B, A give two nodes, A then B, with A built from the third record.
            const auto same = std::find_if(nodes.begin(), nodes.end(), [&](const vpn::VpnNode& earlier) {
                return earlier.rawUri() == node.rawUri();
            });
            if (same != nodes.end())
                *same = std::move(node);
            else
                nodes.push_back(std::move(node));
        }
        co_return nodes;
    },
    Lifetime::AutoDispose};

// Only the server list of the fetched configuration is passed on. An empty list can therefore mean
// signed out as well as no servers.
const AsyncProvider<std::vector<MeVpnNode>> meVpnServersProvider{
    QStringLiteral("meVpnServersProvider"), [](Ref ref) -> QCoro::Task<std::vector<MeVpnNode>> {
        const auto session = watchAccountSession(ref);
        if (!session->isSignedIn())
            co_return std::vector<MeVpnNode>{};
        const auto client = ref.watch(vpnClientProvider);
        std::function<QCoro::Task<MeVpnConfig>(QString)> call = [client](QString token) {
            return client->fetchVpnServers(std::move(token));
        };
        auto fetching = withAutoRefresh<MeVpnConfig>(ref, std::move(call));
        const MeVpnConfig config = co_await std::move(fetching);
        co_return config.servers;
    }};

// Here nullopt means signed out, and a failed fetch is an error, so the two can be told apart.
const AsyncProvider<std::optional<VpnSummary>> vpnSummaryProvider{
    QStringLiteral("vpnSummaryProvider"), [](Ref ref) -> QCoro::Task<std::optional<VpnSummary>> {
        const auto session = watchAccountSession(ref);
        if (!session->isSignedIn())
            co_return std::nullopt;
        const auto client = ref.watch(vpnClientProvider);
        std::function<QCoro::Task<VpnSummary>(QString)> call = [client](QString token) {
            return client->fetchVpnSummary(std::move(token));
        };
        auto fetching = withAutoRefresh<VpnSummary>(ref, std::move(call));
        co_return co_await std::move(fetching);
    }};

// Does not look at the session itself; what happens when signed out is left to withAutoRefresh.
// One entry exists per server id.
const AsyncProviderFamily<MeVpnProfile, QString> vpnProfileProvider{
    QStringLiteral("vpnProfileProvider"),
    [](Ref ref, QString serverId) -> QCoro::Task<MeVpnProfile> {
        const auto client = ref.watch(vpnClientProvider);
        std::function<QCoro::Task<MeVpnProfile>(QString)> call = [client, serverId](QString token) {
            return client->fetchVpnProfile(std::move(token), serverId);
        };
        auto fetching = withAutoRefresh<MeVpnProfile>(ref, std::move(call));
        co_return co_await std::move(fetching);
    },
    Lifetime::AutoDispose};

// The session is watched only to trigger a new run. Its state is not tested, so the call goes to
// withAutoRefresh in either case.
const AsyncProvider<VpnUsage> vpnUsageProvider{
    QStringLiteral("vpnUsageProvider"), [](Ref ref) -> QCoro::Task<VpnUsage> {
        watchAccountSession(ref);  // recomputed on each session change
        const auto client = ref.watch(vpnClientProvider);
        std::function<QCoro::Task<VpnUsage>(QString)> call = [client](QString token) {
            return client->getUsageCurrent(std::move(token));
        };
        auto fetching = withAutoRefresh<VpnUsage>(ref, std::move(call));
        co_return co_await std::move(fetching);
    }};

}  // namespace korvel
