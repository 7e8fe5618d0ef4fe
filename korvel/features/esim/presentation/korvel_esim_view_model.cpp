/*
 * Backs the eSIM home page: it registers the screen, then turns provider values into the fields
 * and list rows the page reads. The constructor's listeners copy provider values into members,
 * while user actions write to a provider or invalidate it and leave the result to come back
 * through those listeners. Catalogue updates, search text, browse mode and language switches meet
 * in rebuildBrowse(), which works out the marketplace rows from m_plans. The notice about an
 * unsupported phone has its own path: checkNotice() schedules it, and noticeClosed() ends it
 * through a provider.
 */
#include "features/esim/presentation/korvel_esim_view_model.h"

#include "api/shared_providers.h"
#include "features/esim/application/esim_flag.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/primitives/snackbar_queue.h"
#include "uncaught_errors.h"
#include "util/clock.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QTimer>

namespace korvel {
namespace {

Q_LOGGING_CATEGORY(lcEsim, "korvel.esim")

const ScreenRegistration kEsimScreen{{
    .id = QStringLiteral("KorvelEsim"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelEsimViewModel(context.container, context.router);
    },
}};

// The interval between calls of tick(), which decides for itself whether to reload.
constexpr auto kOwnedPeriod = std::chrono::seconds(600);
// How long the refreshing flag of the owned list stays up. It is a fixed time, not tied to the end
// of the reload.
constexpr auto kOwnedRefreshSpin = std::chrono::milliseconds(300);

bool appActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace

KorvelEsimViewModel::KorvelEsimViewModel(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_clock(container.read(clockProvider)),
      m_snackbar(container.read(snackbarQueueProvider))
{
    // Read once and captured by value in the flagUrl role, so a later change of this provider does
    // not reach the model.
    const QUrl flagHost = container.read(esimFlagHostProvider);
    m_owned = std::make_unique<ui::ProviderListModel<OwnedEsimCard>>(
        container, myEsimsProvider,
        std::function<QList<OwnedEsimCard>(const std::vector<KorvelEsim>&)>(
            [clock = m_clock](const std::vector<KorvelEsim>& esims) {
                QList<OwnedEsimCard> cards;
                // One reading of the clock serves the whole list, so all cards are worked out
                // against the same instant.
                const QDateTime now = clock->currentDateTime();
                for (const KorvelEsim& esim : esims)
                    cards.append(ownedEsimCard(esim, now, QTimeZone::systemTimeZone()));
                return cards;
            }),
        QList<ui::ProviderListModel<OwnedEsimCard>::Role>{
            {"iccid", [](const OwnedEsimCard& c) { return QVariant(c.iccid); }},
            {"title", [](const OwnedEsimCard& c) { return QVariant(c.title); }},
            {"dataPhone", [](const OwnedEsimCard& c) { return QVariant(c.dataPhone); }},
            {"subLine", [](const OwnedEsimCard& c) { return QVariant(c.subLine); }},
            {"showUsage", [](const OwnedEsimCard& c) { return QVariant(c.showUsage); }},
            {"activation", [](const OwnedEsimCard& c) { return QVariant(c.activation); }},
            {"usageLine", [](const OwnedEsimCard& c) { return QVariant(c.usageLine); }},
            {"percentLeft", [](const OwnedEsimCard& c) { return QVariant(c.percentLeft); }},
            {"fraction", [](const OwnedEsimCard& c) { return QVariant(c.fraction); }},
            {"usageSemantics", [](const OwnedEsimCard& c) { return QVariant(c.usageSemantics); }},
            {"phone", [](const OwnedEsimCard& c) { return QVariant(c.phone); }},
            {"flagUrl", [flagHost](const OwnedEsimCard& c) { return QVariant(c.flag.imageUrl(flagHost)); }},
            {"flagEmoji", [](const OwnedEsimCard& c) { return QVariant(c.flag.emoji()); }},
            {"flagBadge", [](const OwnedEsimCard& c) { return QVariant(c.flag.badge.value_or(QString())); }},
        });
    // Both list models exist before the first listener is added, because a listener that fires at
    // once may already need them: the catalogue's calls rebuildBrowse(), which writes to m_browse.
    m_browse = std::make_unique<ui::RowListModel<EsimBrowseRow>>(QList<ui::RowListModel<EsimBrowseRow>::Role>{
        {"emoji", [](const EsimBrowseRow& r) { return QVariant(r.emoji); }},
        {"title", [](const EsimBrowseRow& r) { return QVariant(r.title); }},
        {"count", [](const EsimBrowseRow& r) { return QVariant(r.count); }},
        {"location", [](const EsimBrowseRow& r) { return QVariant(r.location); }},
    });

    m_subscriptions.push_back(container.listen(esimRailTabProvider.provider(),
                                               [this](const EsimRailTab& tab) {
                                                   m_tab = tab;
                                                   emit changed();
                                               },
                                               {.fireImmediately = true}));
    // m_owned supplies the rows from the same provider; this second copy feeds mineLabel() and
    // activeCount().
    m_subscriptions.push_back(container.listen(myEsimsProvider,
                                               [this](const AsyncValue<std::vector<KorvelEsim>>& value) {
                                                   m_esims = value;
                                                   emit changed();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(esimCatalogProvider,
                                               [this](const AsyncValue<KorvelEsimCatalog>& value) {
                                                   // Only its state is kept: the plans are read
                                                   // once into market plans, not copied.
                                                   const KorvelEsimCatalog* live = usableEsimCatalog(value);
                                                   m_catalogLoading = value.isLoading();
                                                   m_catalogFailed = value.hasError();
                                                   m_catalogLive = live != nullptr;
                                                   // Called with null too, so the plans are replaced on
                                                   // each update and the page lists whatever this gives
                                                   // when there is no usable catalogue. The listener
                                                   // needs no changed() of its own, as rebuildBrowse()
                                                   // emits it.
                                                   m_plans = esimMarketPlans(live);
                                                   rebuildBrowse();
                                               },
                                               {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(unsupportedEsimInstallNoticeShownProvider.provider(),
                                               [this](const bool& shown) {
                                                   // Stored before checkNotice(), which tests it. This
                                                   // is also how the write in noticeClosed() comes back
                                                   // and turns noticeDue() off.
                                                   m_noticeShown = shown;
                                                   checkNotice();
                                                   emit changed();
                                               },
                                               {.fireImmediately = true}));
    // Listened to after the shown flag, so that a notice already shown is known before a
    // compatibility result can schedule it. No property reads m_compat directly, hence no
    // changed() here.
    m_subscriptions.push_back(container.listen(esimCompatibilityProvider,
                                               [this](const AsyncValue<CompatibilityResult>& value) {
                                                   m_compat = value;
                                                   checkNotice();
                                               },
                                               {.fireImmediately = true}));

    m_timer = m_clock->periodic(kOwnedPeriod, [this] { tick(); });
    // Reloads on resume whichever tab is chosen, unlike tick(). With this as the context object,
    // Qt drops the connection when the view model is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_container.invalidate(myEsimsProvider);
    });
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { rebuildBrowse(); });
}

// Defined here because the header only forward-declares TimerHandle, and unique_ptr needs the full
// type to delete it.
KorvelEsimViewModel::~KorvelEsimViewModel() = default;

int KorvelEsimViewModel::tab() const
{
    return m_tab == EsimRailTab::mine ? 0 : 1;
}

QString KorvelEsimViewModel::mineLabel() const
{
    const auto& tabs = l10n::tr().esim.tabs;
    // A value held beside an error is not counted, so a failed reload brings back the plain label.
    // A list that loaded empty still counts and gives mineCount(0).
    const bool counted = m_esims.hasValue() && !m_esims.hasError();
    return counted ? tabs.mineCount(qint64(m_esims.value().size())) : tabs.mine();
}

// Zero stands both for no active eSIM and for a list that is not known, so it cannot be used to
// tell the two apart.
int KorvelEsimViewModel::activeCount() const
{
    return m_esims.hasValue() && !m_esims.hasError() ? activeEsimCount(m_esims.value()) : 0;
}

ui::AsyncListModel* KorvelEsimViewModel::owned() const
{
    return m_owned.get();
}

ui::RowListModelBase* KorvelEsimViewModel::browse() const
{
    return m_browse.get();
}

QString KorvelEsimViewModel::searchHint() const
{
    const auto& market = l10n::tr().esim.marketplace;
    return m_browseMode == 1 ? market.searchCountryHint() : market.searchRegionHint();
}

// A reload behind a usable catalogue does not count as loading, so the rows can stay on show;
// refreshCatalog() has its own flag for that.
bool KorvelEsimViewModel::marketLoading() const
{
    return m_catalogLoading && !m_catalogLive;
}

// A retry after a failure is not offline while it runs. With loading and failed both set and no
// live catalogue, marketLoading() is true and this is false.
bool KorvelEsimViewModel::marketOffline() const
{
    return !m_catalogLoading && m_catalogFailed;
}

// The notice's texts are literals, not catalogue entries, which fits their CONSTANT properties: a
// language switch does not alter them.
QString KorvelEsimViewModel::noticeTitle()
{
    return QStringLiteral("你的手机不支持 eSIM 安装");
}

QString KorvelEsimViewModel::noticeBody()
{
    return QStringLiteral("你的手机不支持 eSIM 安装。我们仍提供购买，但购买后无法在这台手机上安装；"
                          "你可以提供给其他支持 eSIM 安装的手机使用。");
}

QString KorvelEsimViewModel::noticeOk()
{
    return QStringLiteral("知道了");
}

void KorvelEsimViewModel::rebuildBrowse()
{
    if (marketOffline())
        qCDebug(lcEsim) << "[esim/catalog] live catalogue unavailable, falling back to kEsimStaticPlans";
    // Only the needle is normalised: "  JaPan " searches for "japan", while m_query keeps the text
    // as typed for the search field.
    const QString needle = m_query.trimmed().toLower();
    // Assigned before the signal below, since browseLabel() and browseEmptyNote() read straight
    // from m_browseList.
    m_browseList = m_browseMode == 1 ? esimCountryRows(m_plans, needle) : esimRegionRows(m_plans, needle);
    m_browse->setRows(QList<EsimBrowseRow>(m_browseList.rows.begin(), m_browseList.rows.end()));
    emit changed();
}

void KorvelEsimViewModel::checkNotice()
{
    // Both listeners call this, so it must tolerate repeats: one notice at a time may be scheduled
    // or due, and none is scheduled once it was shown, before a result is known, or on a supported
    // device.
    if (m_noticeScheduled || m_noticeDue || m_noticeShown || !m_compat.hasValue() || m_compat.value().supported)
        return;
    m_noticeScheduled = true;
    // After the current frame, so the page is drawn under the dialog.
    QTimer::singleShot(0, this, [this] {
        // Due takes over from scheduled as the guard against a second notice. If the notice was
        // marked shown in the meantime, noticeDue() still answers false, because it tests that
        // flag as well.
        m_noticeScheduled = false;
        m_noticeDue = true;
        emit changed();
    });
}

void KorvelEsimViewModel::noticeClosed()
{
    m_noticeDue = false;
    // There is no changed() here: the listener on this provider stores the flag and emits it.
    unsupportedEsimInstallNoticeShownProvider.set(m_container, true);
}

void KorvelEsimViewModel::selectTab(int tab)
{
    // Any index other than 0 means the marketplace. m_tab is not written here; it follows from the
    // provider's listener, so a tab set from elsewhere takes the same path.
    const EsimRailTab chosen = tab == 0 ? EsimRailTab::mine : EsimRailTab::market;
    esimRailTabProvider.set(m_container, chosen);
    if (chosen == EsimRailTab::mine)
        m_container.invalidate(myEsimsProvider);
}

void KorvelEsimViewModel::browseMarketplace()
{
    esimRailTabProvider.set(m_container, EsimRailTab::market);
}

void KorvelEsimViewModel::openOwned(const QString& iccid)
{
    // The trimmed text is both checked and put into the route, so spaces around the number do not
    // reach the detail page.
    const QString trimmed = iccid.trimmed();
    if (!isValidIccid(trimmed)) {
        m_snackbar->show(l10n::tr().esim.list.invalidEsimData());
        return;
    }
    m_router.push(RouteTable::location(QStringLiteral("/esim/owned/:iccid"), {{QStringLiteral("iccid"), trimmed}}));
}

// Reloads without raising ownedRefreshing, unlike refreshOwned().
void KorvelEsimViewModel::retryOwned()
{
    m_container.invalidate(myEsimsProvider);
}

void KorvelEsimViewModel::refreshOwned()
{
    // A second call while the flag is up is dropped: it neither reloads again nor prolongs the 300
    // ms.
    if (m_ownedRefreshing)
        return;
    m_ownedRefreshing = true;
    emit changed();
    m_container.invalidate(myEsimsProvider);
    m_ownedRefreshTimer = m_clock->singleShot(kOwnedRefreshSpin, [this] {
        m_ownedRefreshing = false;
        emit changed();
    });
}

void KorvelEsimViewModel::setBrowseMode(int mode)
{
    // Modes other than 0 and 1 are ignored, so the rest of the class can treat "not 1" as regions.
    // Choosing the current mode again skips the rebuild.
    if (mode == m_browseMode || (mode != 0 && mode != 1))
        return;
    m_browseMode = mode;
    rebuildBrowse();
}

void KorvelEsimViewModel::setQuery(const QString& query)
{
    if (query == m_query)
        return;
    m_query = query;
    rebuildBrowse();
}

void KorvelEsimViewModel::retryCatalog()
{
    m_container.invalidate(esimCatalogProvider);
}

void KorvelEsimViewModel::refreshCatalog()
{
    if (m_marketRefreshing)
        return;
    m_marketRefreshing = true;
    emit changed();
    // Invalidated before the future is asked for, so that the wait below is for the new load and
    // not for one already finished.
    m_container.invalidate(esimCatalogProvider);
    QCoro::connect(settled(m_container.future(esimCatalogProvider)), this, [this] {
        m_marketRefreshing = false;
        emit changed();
    });
}

void KorvelEsimViewModel::openBrowse(const QString& location)
{
    m_router.push(location);
}

// Skips ticks in the background; the resume handler in the constructor makes up for them with a
// reload of its own.
void KorvelEsimViewModel::tick()
{
    if (appActive() && m_container.read(esimRailTabProvider.provider()) == EsimRailTab::mine)
        m_container.invalidate(myEsimsProvider);
}

}  // namespace korvel
