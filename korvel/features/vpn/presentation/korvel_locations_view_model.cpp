/*
 * Feeds the server picker: provider values pass through `follow` into `m_inputs`, `rebuild` turns
 * them into sections and a flat list of entries, and the list model hands those to QML. Taps come
 * back as row numbers, which are resolved through the entry's section and index into `m_sections`,
 * so entries and sections must come from the same build. A pick sets one of the selection
 * providers, clears the rest, starts storing the choice, points the tunnel at it and closes the
 * page. A failed load of the account servers is repeated by a timer, and a refresh reloads three
 * lists together.
 */
#include "features/vpn/presentation/korvel_locations_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/auth/application/auth_providers.h"
#include "features/auth/application/magic_link_session.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "gen/locale_switch.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"
#include "vpn_errors.h"

#include <QCoroTask>
#include <QPointer>

namespace korvel {
namespace {

const ScreenRegistration kLocationsScreen{{
    .id = QStringLiteral("KorvelLocations"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelLocationsViewModel(context.container, context.router, context.page);
    },
}};

// The same wait follows each failure; it does not grow with repeated ones.
constexpr auto kReloadDelay = std::chrono::seconds(3);

// The tasks are taken by value so the coroutine frame owns them while suspended. They are already
// running when passed in, so awaiting them in turn lasts as long as the slowest: loads of 1, 4 and
// 2 seconds end after 4. An exception from one would cut the wait short, hence `refresh` wraps
// each in `settled`.
QCoro::Task<> allSettled(QCoro::Task<> a, QCoro::Task<> b, QCoro::Task<> c)
{
    co_await std::move(a);
    co_await std::move(b);
    co_await std::move(c);
}

// A pick changes what the VPN connects to: a connect still on its way to the old choice ends, and a
// live tunnel moves to the new one.
void switchToPick(ProviderContainer& container, const QString& link, const QString& label)
{
    const auto attempts = container.read(vpnConnectAttemptsProvider);
    if (container.read(v2rayEngineProvider)->isLive())
        attempts->switchServer(link, label);
    else
        attempts->end();
}

constexpr int kContentRole = Qt::UserRole + 1;

}  // namespace

// With an unchanged count, rows are compared one by one and only differing ones are announced:
// when a selection moves from row 3 to row 7, two `dataChanged` signals go out and the view is not
// reset. A different count replaces the whole list under a model reset.
void PickerEntriesModel::setEntries(QList<PickerEntry> entries)
{
    if (entries.size() == m_entries.size()) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i] == m_entries[i])
                continue;
            m_entries[i] = std::move(entries[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        }
        return;
    }
    // The assignment must sit between the two reset calls, and `countChanged` comes after it
    // because `count` reads `m_entries`.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
    emit countChanged();
}

int PickerEntriesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PickerEntriesModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes that are invalid, out of range or from another model, which keeps the list
    // access below in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != kContentRole)
        return {};
    return QVariant::fromValue(m_entries[index.row()]);
}

QHash<int, QByteArray> PickerEntriesModel::roleNames() const
{
    return {{kContentRole, "content"}};
}

// Subscribes to a provider and passes each value to `take`. The current value arrives during this
// very call, while `m_following` is still false in the constructor, so the first round only fills
// the inputs. Later values also rebuild the list.
template<typename K>
void KorvelLocationsViewModel::follow(const BasicProvider<K>& provider,
                                      std::function<void(const typename K::Value&)> take)
{
    m_subscriptions.push_back(m_container.listen(provider,
                                                 [this, take = std::move(take)](const typename K::Value& value) {
                                                     // The value is stored first, so the rebuild that
                                                     // follows already reads it.
                                                     take(value);
                                                     if (m_following)
                                                         rebuild();
                                                 },
                                                 {.fireImmediately = true}));
}

KorvelLocationsViewModel::KorvelLocationsViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                                   QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider)), m_entries(std::make_unique<PickerEntriesModel>())
{
    m_inputs.devServers = devTestServers();
    follow(devModeProvider.provider(), [this](bool on) { m_inputs.devMode = on; });
    follow(activeDevServerProvider.provider(), [this](const std::optional<DevTestServer>& server) {
        m_inputs.pickedDevId = server ? std::optional<int>(server->id) : std::nullopt;
    });
    follow(activeSublinkServerProvider.provider(), [this](const std::optional<vpn::VpnNode>& node) {
        m_pickedLink = node ? std::optional<QString>(node->rawUri()) : std::nullopt;
    });
    // Stays unset while the stored selection has no value yet, holds no selection, or holds one
    // without a link.
    follow(activeVpnSelectionProvider, [this](const AsyncValue<std::optional<ActiveVpnSelection>>& value) {
        m_rememberedLink = value.hasValue() && value.value() ? value.value()->rawUri() : std::nullopt;
    });
    follow(activeVpnNodeIdProvider.provider(),
           [this](const std::optional<QString>& id) { m_inputs.pickedServerId = id; });
    // The value is not used, but the subscription keeps a listener on the hydrator for as long as
    // the picker follows its providers.
    follow(activeVpnSelectionHydratorProvider, [](std::monostate) {});
    follow(localVpnNodesProvider,
           [this](const AsyncValue<std::vector<LocalVpnNode>>& value) { m_inputs.local = value; });
    follow(accountShadowsocksNodesProvider,
           [this](const AsyncValue<std::vector<vpn::VpnNode>>& value) { m_inputs.account = value; });
    follow(vpnSummaryProvider, [](const AsyncValue<std::optional<VpnSummary>>&) {});
    follow(magicLinkSessionProvider, [this](const std::shared_ptr<MagicLinkSession>& session) {
        m_inputs.signedIn = session && session->isSignedIn();
    });
    // `scheduleReload` reads `m_inputs.korvel`, so the input is stored first. It also runs for the
    // immediate first value: a picker opened on an already failed load starts its wait at once.
    follow(meVpnServersProvider, [this](const AsyncValue<std::vector<MeVpnNode>>& value) {
        m_inputs.korvel = value;
        scheduleReload();
    });
    // The first values arrived above; the list is built once from all of them.
    m_following = true;
    rebuild();
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { rebuild(); });
}

// Defined here because destroying the timer handle needs its complete type, which the header only
// declares.
KorvelLocationsViewModel::~KorvelLocationsViewModel() = default;

void KorvelLocationsViewModel::rebuild()
{
    // A node picked in this session wins over the remembered one, which only fills in while
    // nothing is picked.
    m_inputs.selectedLink = m_pickedLink ? m_pickedLink : m_rememberedLink;
    m_sections = buildPickerSections(m_inputs);
    m_entries->setEntries(m_sections.entries);
}

void KorvelLocationsViewModel::scheduleReload()
{
    // While the account servers hold a settled failure, they load again 3 seconds later; a new
    // load (or closing the picker) ends the wait.
    const bool failed = m_inputs.korvel.hasError() && !m_inputs.korvel.isLoading();
    // A reload that still carries the old error counts as loading, so it ends the wait instead of
    // starting another.
    if (!failed) {
        m_reload.reset();
        return;
    }
    // A wait already under way is kept. Failures reported at 0 and 2 seconds still lead to one
    // reload at 3 seconds, not at 5.
    if (m_reload)
        return;
    m_reload = m_clock->singleShot(kReloadDelay, [this] {
        // Cleared before the invalidation, so a new failure finds no timer and can arm the next
        // one.
        m_reload.reset();
        m_container.invalidate(meVpnServersProvider);
    });
}

void KorvelLocationsViewModel::setQuery(const QString& query)
{
    if (query == m_inputs.query)
        return;
    m_inputs.query = query;
    // The list is rebuilt before the signal, so a handler of `queryChanged` already sees the
    // filtered entries.
    rebuild();
    emit queryChanged();
}

void KorvelLocationsViewModel::back()
{
    m_page.close();
}

void KorvelLocationsViewModel::add()
{
    m_router.push(QStringLiteral("/vpn/byo/add"));
}

void KorvelLocationsViewModel::signIn()
{
    m_router.go(QStringLiteral("/onboard/welcome"));
}

void KorvelLocationsViewModel::pick(int row)
{
    const QList<PickerEntry>& entries = m_entries->entries();
    if (row < 0 || row >= entries.size())
        return;
    // Copied because a pick changes providers, and the rebuild that follows replaces the entries
    // behind the reference.
    const PickerEntry entry = entries[row];
    // The server tile stands for the first server of the korvel section as last built; with an
    // empty section, or on another smart tile, the tap does nothing.
    if (entry.kind == PickerEntry::Kind::smart) {
        if (entry.smart == PickerEntry::Smart::server && !m_sections.korvel.empty())
            selectMeNode(m_sections.korvel.front());
        return;
    }
    if (entry.kind != PickerEntry::Kind::row)
        return;
    switch (entry.section) {
    case PickerEntry::Section::dev:
        pickDev(m_sections.dev.at(entry.index));
        break;
    case PickerEntry::Section::local:
        // A stored local entry without a node cannot be picked, so its tap is ignored.
        if (const auto& node = m_sections.local.at(entry.index).node)
            pickNode(*node);
        break;
    case PickerEntry::Section::account:
        pickNode(m_sections.account.at(entry.index));
        break;
    case PickerEntry::Section::korvel:
        selectMeNode(m_sections.korvel.at(entry.index));
        break;
    case PickerEntry::Section::smart:
        break;
    }
}

void KorvelLocationsViewModel::pickDev(DevTestServer server)
{
    activeDevServerProvider.set(m_container, server);
    // Storing is started but not awaited, so the picker closes without waiting for it.
    QCoro::connect(settled(persistActiveVpnDevSelection(m_container, server)), this, [] {});
    activeServiceProvider.set(m_container, std::nullopt);
    activeVpnNodeIdProvider.set(m_container, std::nullopt);
    activeSublinkServerProvider.set(m_container, std::nullopt);
    switchToPick(m_container, server.rawUri, server.name);
    m_page.close();
}

void KorvelLocationsViewModel::pickNode(vpn::VpnNode node)
{
    activeSublinkServerProvider.set(m_container, node);
    QCoro::connect(settled(persistActiveVpnSublinkSelection(m_container, node)), this, [] {});
    activeServiceProvider.set(m_container, std::nullopt);
    activeDevServerProvider.set(m_container, std::nullopt);
    // An ID left from an earlier account server would otherwise still reach the sections as
    // `pickedServerId`.
    activeVpnNodeIdProvider.set(m_container, std::nullopt);
    switchToPick(m_container, node.rawUri(), node.name());
    m_page.close();
}

// Loads the server's profile, turns its share link into a node, then makes the pick in the
// continuation. Unlike the other picks it has to wait, so `m_picking` ignores further taps until
// this one ends; it is released on failure too, so the user can try again.
void KorvelLocationsViewModel::selectMeNode(MeVpnNode server)
{
    if (m_picking)
        return;
    m_picking = true;
    // The lambda captures nothing: a coroutine's captures would die with the closure object, while
    // its parameters are kept in the frame across the wait.
    auto resolve = [](ProviderContainer& container, MeVpnNode server) -> QCoro::Task<std::optional<vpn::VpnNode>> {
        const auto snackbar = container.read(snackbarQueueProvider);
        MeVpnProfile profile;
        try {
            auto loading = container.future(vpnProfileProvider(server.serverId));
            profile = co_await std::move(loading);
        } catch (...) {
            snackbar->show(QStringLiteral("Could not load this server. Please try again."), kSnackbarMs);
            co_return std::nullopt;
        }
        // A missing link and one of blanks only are treated alike.
        const QString link = profile.shareLink.value_or(QString());
        if (link.trimmed().isEmpty()) {
            snackbar->show(QStringLiteral("This server type is not supported on this app yet."), kSnackbarMs);
            co_return std::nullopt;
        }
        try {
            vpn::VpnNode node = vpn::VpnNode::fromParsedVpnUri(vpn::parseVpnUri(link));
            // A blank label keeps the name the link itself gave the node.
            const QString label = meNodeLabel(server).trimmed();
            co_return label.isEmpty() ? node : node.withName(label);
        } catch (const vpn::FormatException&) {
            snackbar->show(QStringLiteral("This server link is invalid."), kSnackbarMs);
            co_return std::nullopt;
        }
    };
    // The pick is made even when the picker has closed meanwhile; only the pop needs it open.
    const auto engine = m_container.read(v2rayEngineProvider);
    // The engine is the context object, not the picker, so the continuation still runs after the
    // picker is gone. The container is captured by reference for the same reason: `m_container`
    // may no longer be reachable through `this`.
    QCoro::connect(resolve(m_container, server), engine.get(),
                   [this, alive = QPointer<KorvelLocationsViewModel>(this), &container = m_container,
                    server](const std::optional<vpn::VpnNode>& node) {
                       if (alive)
                           m_picking = false;
                       // The reason was already shown in the snackbar while resolving.
                       if (!node)
                           return;
                       activeSublinkServerProvider.set(container, *node);
                       QCoro::connect(settled(persistActiveVpnSublinkSelection(container, *node)),
                                      container.read(v2rayEngineProvider).get(), [] {});
                       activeServiceProvider.set(container, std::nullopt);
                       activeDevServerProvider.set(container, std::nullopt);
                       // Unlike `pickNode`, this keeps the server's ID beside the node, so the
                       // sections receive both the link and the ID of the pick.
                       activeVpnNodeIdProvider.set(container, server.serverId);
                       switchToPick(container, node->rawUri(), meNodeLabel(server));
                       if (alive)
                           m_page.close();
                   });
}

void KorvelLocationsViewModel::remove(int row)
{
    const QList<PickerEntry>& entries = m_entries->entries();
    if (row < 0 || row >= entries.size() || entries[row].kind != PickerEntry::Kind::row
        || entries[row].section != PickerEntry::Section::local)
        return;
    // Copied because clearing the selection below can rebuild `m_sections` while the ID is still
    // needed for the deletion.
    const LocalVpnNode stored = m_sections.local.at(entries[row].index).stored;
    if (m_inputs.selectedLink && *m_inputs.selectedLink == stored.rawUri) {
        // The remembered selection is forgotten at once: the hydrator would otherwise pick the
        // deleted node again before the keychain's removal has finished.
        m_container.setData(activeVpnSelectionProvider, std::optional<ActiveVpnSelection>());
        activeSublinkServerProvider.set(m_container, std::nullopt);
        QCoro::connect(settled(clearActiveVpnSelection(m_container)), this, [] {});
    }
    QCoro::connect(settled(LocalVpnNodesNotifier::remove(m_container, stored.id)), this, [] {});
}

void KorvelLocationsViewModel::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    // Invalidated before the futures are taken, so that those wait for the new loads and not for
    // earlier results. The new load of the account servers also ends a pending timed reload.
    m_container.invalidate(accountShadowsocksNodesProvider);
    m_container.invalidate(vpnSummaryProvider);
    m_container.invalidate(meVpnServersProvider);
    auto summary = settled(m_container.future(vpnSummaryProvider));
    auto account = settled(m_container.future(accountShadowsocksNodesProvider));
    auto servers = settled(m_container.future(meVpnServersProvider));
    // With the picker as context, the callback is dropped if it closes before the loads end.
    QCoro::connect(allSettled(std::move(summary), std::move(account), std::move(servers)), this, [this] {
        m_refreshing = false;
        emit refreshingChanged();
    });
}

}  // namespace korvel
