#include "features/vpn/application/vpn_selection_providers.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "uncaught_errors.h"
#include "vpn_app_settings.h"
#include "vpn_errors.h"
#include "vpn_logging.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace korvel {
namespace {

template<typename T>
StateProvider<std::optional<T>> noneAtStart(const char* name)
{
    return StateProvider<std::optional<T>>(QString::fromLatin1(name), [](Ref) { return std::optional<T>(); });
}

// Runs `action` on the next turn of the event loop, unless the hydrator's computation was
// superseded or disposed in between.
void deferActiveVpnHydration(const Ref& ref, std::function<void()> action)
{
    auto cancelled = std::make_shared<bool>(false);
    ref.onDispose([cancelled] { *cancelled = true; });
    QTimer::singleShot(0, [cancelled, action = std::move(action)] {
        if (*cancelled)
            return;
        try {
            action();
        } catch (...) {
            reportUncaughtError(std::current_exception());
        }
    });
}

QCoro::Task<> clearSkippingFailure(Ref ref)
{
    try {
        auto clearing = clearActiveVpnSelectionFromProvider(std::move(ref));
        co_await std::move(clearing);
    } catch (const std::exception& error) {
        qCDebug(vpn::lcVpn).noquote() << "activeVpnSelectionHydrator clear skipped:" << error.what();
    }
}

std::monostate hydrate(Ref ref)
{
    const auto link = ref.watch(activeSublinkServerProvider.provider());
    const auto dev = ref.watch(activeDevServerProvider.provider());
    const auto service = ref.watch(activeServiceProvider.provider());
    if (link || dev)
        return {};
    const AsyncValue<std::optional<ActiveVpnSelection>> remembered = ref.watch(activeVpnSelectionProvider);
    if (!remembered.hasValue() || !remembered.value())
        return {};
    const ActiveVpnSelection selection = *remembered.value();

    std::optional<vpn::VpnNode> node;
    try {
        node = selection.toVpnNode();
    } catch (const vpn::FormatException&) {
        deferActiveVpnHydration(ref, [ref] { detach(clearSkippingFailure(ref)); });
        return {};
    }
    if (node) {
        deferActiveVpnHydration(ref, [ref, node = *node] {
            if (!ref.read(activeSublinkServerProvider.provider()) && !ref.read(activeDevServerProvider.provider()))
                activeSublinkServerProvider.set(ref, node);
        });
        return {};
    }

    if (service || selection.kind() != ActiveVpnSelectionKind::service || !selection.serviceId())
        return {};
    const AsyncValue<std::vector<MobileService>> services = ref.watch(myServicesProvider);
    if (!services.hasValue())
        return {};
    const auto& offered = services.value();
    const auto match = std::find_if(offered.begin(), offered.end(), [&](const MobileService& candidate) {
        return candidate.id == *selection.serviceId();
    });
    if (match == offered.end())
        return {};
    deferActiveVpnHydration(ref, [ref, picked = *match] {
        if (!ref.read(activeSublinkServerProvider.provider()) && !ref.read(activeDevServerProvider.provider())
            && !ref.read(activeServiceProvider.provider()))
            activeServiceProvider.set(ref, picked);
    });
    return {};
}

std::monostate resetOnSignOut(Ref ref)
{
    MagicLinkSession* session = ref.read(magicLinkSessionProvider).get();
    auto wasSignedIn = std::make_shared<bool>(session->isSignedIn());
    const auto connection = QObject::connect(session, &MagicLinkSession::changed, session, [ref, session, wasSignedIn] {
        const bool signedIn = session->isSignedIn();
        if (*wasSignedIn && !signedIn) {
            activeServiceProvider.set(ref, std::nullopt);
            activeDevServerProvider.set(ref, std::nullopt);
            activeSublinkServerProvider.set(ref, std::nullopt);
        }
        *wasSignedIn = signedIn;
    });
    ref.onDispose([connection] { QObject::disconnect(connection); });
    return {};
}

QCoro::Task<> remember(ProviderContainer& container, ActiveVpnSelection selection)
{
    const Lifespan::Watch run = container.watch();
    const auto store = container.read(activeVpnSelectionStoreProvider);
    auto saving = store->save(std::move(selection));
    co_await std::move(saving);
    if (!run.ended())
        container.invalidate(activeVpnSelectionProvider);
}

}  // namespace

const StateProvider<std::optional<vpn::VpnNode>> activeSublinkServerProvider =
    noneAtStart<vpn::VpnNode>("activeSublinkServerProvider");
const StateProvider<std::optional<DevTestServer>> activeDevServerProvider =
    noneAtStart<DevTestServer>("activeDevServerProvider");
const StateProvider<std::optional<MobileService>> activeServiceProvider =
    noneAtStart<MobileService>("activeServiceProvider");
const StateProvider<std::optional<QString>> activeVpnNodeIdProvider = noneAtStart<QString>("activeVpnNodeIdProvider");

const Provider<std::shared_ptr<ActiveVpnSelectionStore>> activeVpnSelectionStoreProvider{
    QStringLiteral("activeVpnSelectionStoreProvider"), [](Ref ref) -> std::shared_ptr<ActiveVpnSelectionStore> {
        return std::make_shared<SecureActiveVpnSelectionStore>(ref.watch(secureStoreProvider),
                                                               ref.watch(sharedPreferencesProvider));
    }};

const AsyncProvider<std::optional<ActiveVpnSelection>> activeVpnSelectionProvider{
    QStringLiteral("activeVpnSelectionProvider"), [](Ref ref) -> QCoro::Task<std::optional<ActiveVpnSelection>> {
        const auto store = ref.watch(activeVpnSelectionStoreProvider);
        auto loading = store->load();
        co_return co_await std::move(loading);
    }};

const Provider<std::monostate> activeVpnSelectionHydratorProvider{QStringLiteral("activeVpnSelectionHydratorProvider"),
                                                                  hydrate};

const Provider<std::monostate> activePicksResetOnSignOutProvider{QStringLiteral("activePicksResetOnSignOutProvider"),
                                                                 resetOnSignOut};

const Provider<std::shared_ptr<LocalVpnNodeStore>> localVpnNodeStoreProvider{
    QStringLiteral("localVpnNodeStoreProvider"), [](Ref ref) -> std::shared_ptr<LocalVpnNodeStore> {
        return std::make_shared<SecureLocalVpnNodeStore>(ref.watch(secureStoreProvider),
                                                         ref.watch(sharedPreferencesProvider));
    }};

const Provider<QString> fixedTestVpnLinkProvider{
    QStringLiteral("fixedTestVpnLinkProvider"), [](Ref) { return QString::fromUtf8(settings::vpn::kFixedTestSsLink); }};

const AsyncProvider<std::vector<LocalVpnNode>> localVpnNodesProvider{QStringLiteral("localVpnNodesProvider"),
                                                                     LocalVpnNodesNotifier::build};

QCoro::Task<std::vector<LocalVpnNode>> LocalVpnNodesNotifier::build(Ref ref)
{
    const auto store = ref.read(localVpnNodeStoreProvider);
    auto ensuring = ensureFixedTestVpnNode(*store, ref.read(fixedTestVpnLinkProvider));
    co_await std::move(ensuring);
    auto loading = store->load();
    co_return co_await std::move(loading);
}

QCoro::Task<> LocalVpnNodesNotifier::remove(ProviderContainer& container, QString id)
{
    const Lifespan::Watch run = container.watch();
    const auto store = container.read(localVpnNodeStoreProvider);
    auto removing = store->remove(std::move(id));
    co_await std::move(removing);
    auto loading = store->load();
    std::vector<LocalVpnNode> nodes = co_await std::move(loading);
    if (run.ended())
        co_return;
    // Published as is: a new build would first put the fixed test node back when that was the one
    // removed.
    container.setData(localVpnNodesProvider, std::move(nodes));
}

QCoro::Task<> persistActiveVpnSublinkSelection(ProviderContainer& container, vpn::VpnNode node)
{
    auto remembering = remember(container, ActiveVpnSelection::sublink(node.name(), node.rawUri()));
    co_await std::move(remembering);
}

QCoro::Task<> persistActiveVpnDevSelection(ProviderContainer& container, DevTestServer server)
{
    auto remembering = remember(container, ActiveVpnSelection::dev(server.name, server.rawUri));
    co_await std::move(remembering);
}

QCoro::Task<> persistActiveVpnServiceSelection(ProviderContainer& container, MobileService service,
                                               std::optional<QString> label, std::optional<QString> rawUri)
{
    QString shown = label.value_or(service.name);
    auto selection = rawUri && !rawUri->trimmed().isEmpty() ? ActiveVpnSelection::sublink(std::move(shown), *rawUri)
                                                            : ActiveVpnSelection::service(std::move(shown), service.id);
    auto remembering = remember(container, std::move(selection));
    co_await std::move(remembering);
}

QCoro::Task<> clearActiveVpnSelection(ProviderContainer& container)
{
    const Lifespan::Watch run = container.watch();
    const auto store = container.read(activeVpnSelectionStoreProvider);
    auto clearing = store->clear();
    co_await std::move(clearing);
    if (!run.ended())
        container.invalidate(activeVpnSelectionProvider);
}

QCoro::Task<> clearActiveVpnSelectionFromProvider(Ref ref)
{
    const auto store = ref.read(activeVpnSelectionStoreProvider);
    auto clearing = store->clear();
    co_await std::move(clearing);
    ref.invalidate(activeVpnSelectionProvider);
}

}  // namespace korvel
