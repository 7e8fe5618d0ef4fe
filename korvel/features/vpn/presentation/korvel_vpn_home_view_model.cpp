/*
 * Turns provider values and engine snapshots into the texts, tints, number lists and child models
 * the home screen binds to. The constructor seeds the state, subscribes to the providers, then
 * applies the location and connection rules once by hand. Later engine snapshots enter through
 * onSnapshot, which passes a change of connection to onConnectedChanged, where sampling starts or
 * the graph's clearing is scheduled. Picks go through updateLocation and developer mode through
 * updateDevElements. Getters work from stored members at read time, so a step that changes a
 * member must also emit the signal its properties name.
 */
#include "features/vpn/presentation/korvel_vpn_home_view_model.h"

#include "api/shared_providers.h"
#include "dev_config.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/korvel_copy.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/widgets/network_graph.h"
#include "uncaught_errors.h"

namespace korvel {

namespace {

const ScreenRegistration kVpnHomeScreen{{
    .id = QStringLiteral("KorvelVpnHome"),
    .folder = QStringLiteral("features/vpn/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelVpnHomeViewModel(context.container, context.router);
    },
}};

QString tintName(UsageBarView::Tint tint)
{
    // With no default label, a compiler with switch warnings on can point out a new tint that
    // lacks a case.
    switch (tint) {
    case UsageBarView::Tint::positive:
        return QStringLiteral("positive");
    case UsageBarView::Tint::accent:
        return QStringLiteral("accent");
    case UsageBarView::Tint::danger:
        return QStringLiteral("danger");
    case UsageBarView::Tint::muted:
        break;
    }
    return QStringLiteral("inkMuted");
}

// One run of the headline; `weight` is the font weight (400, 500 or 700).
QVariantMap span(const QString& text, const char* tint, int weight, bool italic = false)
{
    return {{QStringLiteral("text"), text},
            {QStringLiteral("tint"), QString::fromLatin1(tint)},
            {QStringLiteral("weight"), weight},
            {QStringLiteral("italic"), italic}};
}

// Starts reading the subscriptions so that a later connect finds them loaded.
QCoro::Task<> preload(QCoro::Task<std::vector<KorvelVpnSubscription>> reading)
{
    // The task was taken by value, so the coroutine frame keeps it alive after the constructor
    // returns. The caller detaches this coroutine, so nobody is there to take an exception from
    // it.
    try {
        co_await std::move(reading);
    } catch (...) {
        // A connect reads them again and handles the failure there.
    }
}

}  // namespace

KorvelVpnHomeViewModel::KorvelVpnHomeViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_clock(container.read(clockProvider)),
      m_flow(container, router), m_downSamples(kSampleCount, 0), m_upSamples(kSampleCount, 0)
{
    // The state is seeded before the first listen, because fireImmediately listeners run inside
    // this constructor and updateDevElements already asks connected(). If the tunnel is up by now,
    // the fallback clock counts from here.
    m_now = m_clock->currentDateTime();
    m_connectedAt = m_now;
    m_snapshot = container.read(engineSnapshotProvider);
    auto& subs = m_subscriptions;
    subs.push_back(container.listen(ui::korvelThemeProvider,
                                    [this](const AsyncValue<ui::KorvelPrefs>& prefs) {
                                        // Preferences that are loading or failed give the
                                        // technical tone. The headline signal follows because the
                                        // headline and the button label are worded by tone.
                                        m_tone = prefs.hasValue() ? prefs.value().tone : ui::KorvelTone::technical;
                                        emit toneChanged();
                                        emit headlineChanged();
                                    },
                                    {.fireImmediately = true}));
    subs.push_back(container.listen(vpnUsageReporterProvider, [](const auto&) {}));
    // One handler serves the three kinds of pick and ignores the value, since updateLocation reads
    // them all again. None fires at once; the single call near the end of the constructor covers
    // the start.
    const auto picked = [this](const auto&) { updateLocation(); };
    subs.push_back(container.listen(activeServiceProvider.provider(), picked));
    subs.push_back(container.listen(activeDevServerProvider.provider(), picked));
    subs.push_back(container.listen(activeSublinkServerProvider.provider(), picked));
    subs.push_back(container.listen(activeVpnSelectionHydratorProvider, [](const auto&) {}));
    subs.push_back(container.listen(activePicksResetOnSignOutProvider, [](const auto&) {}));
    subs.push_back(container.listen(vpnUsageProvider,
                                    [this](const AsyncValue<VpnUsage>& usage) {
                                        m_usage = usageBarView(usage);
                                        emit usageChanged();
                                    },
                                    {.fireImmediately = true}));
    // Every text of the screen is read again in the new language, the usage bar's made anew.
    l10n::onLocaleSwitch(this, [this] {
        m_usage = usageBarView(m_container.read(vpnUsageProvider));
        emit usageChanged();
        emit headlineChanged();
        emit snapshotChanged();
        emit clockChanged();
    });
    subs.push_back(container.listen(trafficHistoryProvider,
                                    [this](const std::shared_ptr<TrafficHistoryController>& history) {
                                        const auto& value = history->value();
                                        m_hours = value.hasValue() ? value.value() : std::vector<TrafficHourPoint>{};
                                        emit hourlyChanged();
                                    },
                                    {.fireImmediately = true,
                                     // Without a native traffic history (the desktop has none) the
                                     // day chart stays empty.
                                     .onError = [this](const std::exception_ptr&) { m_historyAvailable = false; }}));
    subs.push_back(container.listen(devModeProvider.provider(),
                                    [this](const bool& on) {
                                        m_devMode = on;
                                        updateDevElements();
                                    },
                                    {.fireImmediately = true}));
    // No immediate call is needed: the snapshot was read above. onConnectedChanged is called
    // directly below, because onSnapshot would see no change for a tunnel that is already up and
    // would start no sampler.
    subs.push_back(
        container.listen(engineSnapshotProvider, [this](const EngineSnapshot& snapshot) { onSnapshot(snapshot); }));
    updateLocation();
    onConnectedChanged();
    detach(preload(container.future(myVpnSubscriptionsProvider)));
}

KorvelVpnHomeViewModel::~KorvelVpnHomeViewModel() = default;

bool KorvelVpnHomeViewModel::connecting() const
{
    return m_snapshot.stage == EngineStage::connecting || m_snapshot.stage == EngineStage::initializing;
}

QString KorvelVpnHomeViewModel::tone() const
{
    switch (m_tone) {
    case ui::KorvelTone::editorial:
        return QStringLiteral("editorial");
    case ui::KorvelTone::bold:
        return QStringLiteral("bold");
    case ui::KorvelTone::technical:
        break;
    }
    return QStringLiteral("technical");
}

QString KorvelVpnHomeViewModel::statusText() const
{
    const auto& texts = l10n::tr().vpn.home;
    if (!connected())
        return texts.statusExposed();
    // The engine's own duration wins. The fallback runs up to m_now, not to the moment of reading:
    // connected at 10:00:00 with m_now at 10:01:05 passes 65 seconds to elapsedClock.
    const QString duration = m_snapshot.duration.value_or(elapsedClock(m_connectedAt.secsTo(m_now)));
    return texts.statusActive(duration);
}

QString KorvelVpnHomeViewModel::eyebrow() const
{
    const auto& texts = l10n::tr().vpn.home;
    if (!connected())
        return texts.eyebrowNoTunnel();
    // This tests whether a latency is present, not whether it is above zero, so a measured 0 still
    // shows.
    return m_snapshot.latencyMs ? texts.eyebrowEncryptedPing(*m_snapshot.latencyMs) : texts.eyebrowEncrypted();
}

QString KorvelVpnHomeViewModel::headlineText() const
{
    QString text;
    // The runs are joined with nothing between them, so the translations must bring their own
    // spaces.
    for (const QVariant& run : headline())
        text += run.toMap().value(QStringLiteral("text")).toString();
    return text;
}

QString KorvelVpnHomeViewModel::usageText() const
{
    QStringList parts{m_usage.left, m_usage.right, m_usage.throttled};
    // Empty parts go before the join so that they leave no stray separator: "A", "" and "B" give
    // "A, B".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

QVariantList KorvelVpnHomeViewModel::headline() const
{
    const auto& texts = l10n::tr().vpn.home.headline;
    const bool on = connected();
    // The editorial tone is set lighter; its emphasis is italic at the regular weight.
    constexpr int kEditorial = 500;
    constexpr int kStrong = 700;
    constexpr int kEmphasis = 400;
    switch (m_tone) {
    case ui::KorvelTone::editorial:
        if (on)
            return {span(texts.editorialOnPrefix(), "ink", kEditorial),
                    span(texts.editorialOnEmphasis(), "accent", kEmphasis, true)};
        return {span(texts.editorialOffPrefix(), "ink", kEditorial),
                span(texts.editorialOffEmphasis(), "danger", kEmphasis, true),
                span(texts.editorialOffSuffix(), "ink", kEditorial)};
    case ui::KorvelTone::bold:
        return {on ? span(texts.boldOn(), "accent", kStrong) : span(texts.boldOff(), "danger", kStrong)};
    case ui::KorvelTone::technical:
        break;
    }
    // Only this tone names the city, as a second run, and only while connected with a city known
    // for the pick.
    if (!on)
        return {span(texts.technicalOff(), "danger", kStrong)};
    QVariantList spans{span(texts.technicalOn(), "accent", kStrong)};
    if (m_location.city)
        spans.append(span(texts.technicalOnCity(*m_location.city), "ink", kStrong));
    return spans;
}

QString KorvelVpnHomeViewModel::buttonLabel() const
{
    // Connecting is tested first: connected() is false in that state, so the label would otherwise
    // offer to connect again.
    if (connecting())
        return l10n::tr().common.cancel();
    const ui::KorvelCopy& copy = ui::KorvelCopy::of(m_tone);
    return connected() ? copy.disconnectLabel : copy.connectLabel;
}

QString KorvelVpnHomeViewModel::buttonVariant() const
{
    return connected() || connecting() ? QStringLiteral("outline") : QStringLiteral("primary");
}

QString KorvelVpnHomeViewModel::buttonIcon() const
{
    return connected() || connecting() ? QString() : QStringLiteral("zap");
}

void KorvelVpnHomeViewModel::setShowDay(bool showDay)
{
    if (showDay == m_showDay)
        return;
    m_showDay = showDay;
    // Dropped in both directions, so leaving the day view ends the polling.
    m_historyRefresh.reset();
    if (showDay && m_historyAvailable) {
        // The first refresh runs at once instead of waiting 30 seconds for the timer. Its result
        // is not used here; m_hours is filled only by the listener in the constructor.
        const auto refresh = [container = &m_container] { detach(container->read(trafficHistoryProvider)->refresh()); };
        refresh();
        m_historyRefresh = m_clock->periodic(kHistoryRefresh, refresh);
    }
    emit showDayChanged();
}

QVariantList KorvelVpnHomeViewModel::downSamples() const
{
    return ui::toVariants(m_downSamples);
}

QVariantList KorvelVpnHomeViewModel::upSamples() const
{
    return ui::toVariants(m_upSamples);
}

QVariantList KorvelVpnHomeViewModel::upHourly() const
{
    QVariantList bytes;
    for (const auto& hour : m_hours)
        bytes.append(double(hour.upBytes));
    return bytes;
}

QVariantList KorvelVpnHomeViewModel::downHourly() const
{
    QVariantList bytes;
    for (const auto& hour : m_hours)
        bytes.append(double(hour.downBytes));
    return bytes;
}

QDateTime KorvelVpnHomeViewModel::hourlyStart() const
{
    // The empty case must be caught, as front() on an empty vector is undefined.
    return m_hours.empty() ? m_clock->currentDateTime() : m_hours.front().hourStart;
}

QString KorvelVpnHomeViewModel::usageFill() const
{
    return m_usage.fill ? tintName(*m_usage.fill) : QString();
}

QString KorvelVpnHomeViewModel::usageRightTint() const
{
    return tintName(m_usage.rightTint);
}

QString KorvelVpnHomeViewModel::egressPlaceText() const
{
    return m_location.resolved ? egressPlace(m_location) : l10n::tr().vpn.home.pickRegion();
}

QString KorvelVpnHomeViewModel::pingText() const
{
    return m_snapshot.latencyMs ? l10n::tr().vpn.home.pingMs(*m_snapshot.latencyMs) : QString();
}

void KorvelVpnHomeViewModel::toggle()
{
    // These are the picks updateLocation stored along with the shown location, so the button acts
    // on what the egress row displays.
    m_flow.toggle(m_picks, m_snapshot.stage);
}

void KorvelVpnHomeViewModel::toggleDrawer()
{
    // Past this guard, flipping the flag is sure to change whether the drawer is shown, so
    // updateDrawer emits drawerChanged.
    if (!eyebrowTappable())
        return;
    m_drawerOpen = !m_drawerOpen;
    updateDrawer();
}

void KorvelVpnHomeViewModel::openPicker()
{
    m_router.push(QStringLiteral("/vpn/locations"));
}

void KorvelVpnHomeViewModel::onSnapshot(const EngineSnapshot& snapshot)
{
    // Both flags are computed from m_snapshot, so they are taken before it is replaced. The
    // announcement also needs the old snapshot beside the new one.
    const bool wasConnected = connected();
    const bool wasConnecting = connecting();
    const QString said = homeAnnouncement(m_snapshot, snapshot);
    m_snapshot = snapshot;
    if (wasConnected != connected()) {
        // Set on connect and disconnect alike, and before onConnectedChanged, because a drawer
        // created there is given m_connectedAt.
        m_connectedAt = m_clock->currentDateTime();
        m_now = m_connectedAt;
        onConnectedChanged();
    }
    // The button's label follows both flags ("Cancel" while connecting).
    if (wasConnected != connected() || wasConnecting != connecting())
        emit headlineChanged();
    if (m_drawer)
        m_drawer->setLatency(snapshot.latencyMs);
    // Sent even when neither flag changed, since the latency or the error text may have.
    emit snapshotChanged();
    emit clockChanged();
    // Announced last, so a handler that reads the properties finds the new state.
    if (!said.isEmpty())
        emit announce(said);
}

void KorvelVpnHomeViewModel::onConnectedChanged()
{
    // Both timers go before one is started. A reconnect within two seconds thus cancels the
    // pending clearing, and the graph carries on from the old samples.
    m_sampler.reset();
    m_zeroing.reset();
    if (connected()) {
        (void)m_container.read(v2rayEngineProvider)->consumeBackgroundThroughput();
        m_sampler = m_clock->periodic(kSampleInterval, [this] { sample(); });
    } else {
        // The last samples stay visible for two seconds, then both lists become 40 zeros, keeping
        // the length that sample() relies on.
        m_zeroing = m_clock->singleShot(kZeroDelay, [this] {
            m_zeroing.reset();
            m_downSamples = QList<qreal>(kSampleCount, 0);
            m_upSamples = QList<qreal>(kSampleCount, 0);
            emit samplesChanged();
            emit graphReadoutChanged();
        });
    }
    if (m_liveDiag)
        m_liveDiag->setConnected(connected());
    updateDrawer();
    emit graphReadoutChanged();
}

void KorvelVpnHomeViewModel::sample()
{
    // The engine's reading stays local. Writing it to m_snapshot would let a change of stage slip
    // past the comparison in onSnapshot.
    const EngineSnapshot now = m_container.read(v2rayEngineProvider)->snapshot();
    // One value out and one in holds the length at 40 with the oldest first. removeFirst needs a
    // list that isn't empty, which the constructor and the clearing ensure.
    m_downSamples.removeFirst();
    m_downSamples.append(double(now.downloadBps));
    m_upSamples.removeFirst();
    m_upSamples.append(double(now.uploadBps));
    m_now = m_clock->currentDateTime();
    emit samplesChanged();
    emit graphReadoutChanged();
    emit clockChanged();
}

void KorvelVpnHomeViewModel::updateLocation()
{
    // The values are given by position, so the order must stay dev server, service, sublink
    // server.
    m_picks = {m_container.read(activeDevServerProvider.provider()), m_container.read(activeServiceProvider.provider()),
               m_container.read(activeSublinkServerProvider.provider())};
    m_location = resolveLocation(m_picks.dev, m_picks.service, m_picks.node);
    if (m_drawer)
        m_drawer->setEgressCountry(m_location.countryCode);
    emit headlineChanged();
}

void KorvelVpnHomeViewModel::updateDevElements()
{
    // A repeated "on" keeps the present models. They have both a unique_ptr and a QObject parent,
    // which does not delete them twice: the members go before the QObject base, and a deleted
    // child leaves its parent's list.
    if (m_devMode && !m_liveDiag) {
        m_liveDiag = std::make_unique<VpnLiveDiagCardModel>(m_container, VpnDiagVariant::home, this);
        m_liveDiag->setConnected(connected());
        m_logPanel = std::make_unique<VpnLogPanelModel>(m_container, VpnDiagVariant::home, this);
    } else if (!m_devMode) {
        m_liveDiag.reset();
        m_logPanel.reset();
    }
    updateDrawer();
    emit devModeChanged();
    // eyebrowTappable depends on developer mode but is notified through this signal.
    emit snapshotChanged();
}

void KorvelVpnHomeViewModel::updateDrawer()
{
    // m_drawerOpen outlives a disconnect, so a drawer left open returns as a new model on the next
    // connect.
    const bool shown = m_devMode && connected() && m_drawerOpen;
    // When the drawer's existence already matches, nothing is rebuilt or emitted, so callers need
    // not check first.
    if (shown == bool(m_drawer))
        return;
    if (shown) {
        m_drawer = std::make_unique<VpnDiagnosticsDrawerModel>(m_container, m_connectedAt, this);
        // A new drawer gets the present values here; later ones are pushed by onSnapshot and
        // updateLocation.
        m_drawer->setLatency(m_snapshot.latencyMs);
        m_drawer->setEgressCountry(m_location.countryCode);
    } else {
        m_drawer.reset();
    }
    emit drawerChanged();
}

}  // namespace korvel
