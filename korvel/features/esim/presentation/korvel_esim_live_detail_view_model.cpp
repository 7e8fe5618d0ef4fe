/*
 * Gathers five provider answers about one owned eSIM (detail, usage, top-up offers, catalogue and
 * sign-in) in member slots for its screen. The constructor checks the ICCID, creates the row
 * models and then subscribes; an answer fills its slot and runs `rebuild`, which matches the
 * catalogue plan, refills the three row models and emits `changed`. The getters work out their
 * texts and phases from the slots and the matched plan when asked. `refresh` loads nothing itself:
 * it invalidates three of the providers, and the new answers come back along the same path.
 */
#include "features/esim/presentation/korvel_esim_live_detail_view_model.h"

#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/application/esim_topup.h"
#include "features/esim/application/owned_esim_detail.h"
#include "features/esim/data/esim_geo.h"
#include "features/esim/presentation/esim_topup_sheet_model.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "platform/desktop_services.h"
#include "platform/platform_providers.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QTimeZone>
#include <QVariantMap>

#include <algorithm>

namespace korvel {

namespace {

// No parent is passed, so whoever calls the factory has to take over the new object. The ICCID is
// handed on as the route gives it; the constructor decides whether it is usable.
const ScreenRegistration kEsimLiveDetailScreen{{
    .id = QStringLiteral("KorvelEsimLiveDetail"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelEsimLiveDetailViewModel(context.container, context.router, context.page,
                                                 context.arguments.value(QStringLiteral("iccid")).toString());
    },
}};

// How long the pull-to-refresh spinner turns; the new answers arrive on their own.
constexpr Duration kRefreshSpin{200};

// Stands where a value is absent: a blank data label, a validity that the plan name does not
// yield, a usage time or an offer's price.
const QString kDash = QStringLiteral("\u2014");

// One role of the group model carries a single QVariant, so a day's snapshots are packed as a list
// of maps that QML can read by key.
QVariantList usageRows(const std::vector<KorvelEsimUsage>& items)
{
    QVariantList rows;
    for (const KorvelEsimUsage& usage : items)
        rows.append(QVariantMap{{QStringLiteral("time"), esimUsageTimeOnly(usage.snapshotAt).value_or(kDash)},
                                {QStringLiteral("amount"), esimUsageAmount(usage)}});
    return rows;
}

// Whatever the system answers, or when it fails, the screen shows nothing of it.
QCoro::Task<> launchQuietly(std::shared_ptr<UrlLauncher> launcher, QUrl url)
{
    // Both arguments are taken by value and so live in the coroutine's frame across the
    // suspension. The call stands inside the try as well as the await, so that a launcher throwing
    // at once is silenced like one that fails later.
    try {
        auto launching = launcher->launch(url);
        co_await std::move(launching);
    } catch (const std::exception&) {
    }
}

}  // namespace

// `m_valid` is computed from the member `m_iccid`, not from the parameter, which has been moved
// from by then. That works because the header declares `m_iccid` before `m_valid`; keep that
// order.
KorvelEsimLiveDetailViewModel::KorvelEsimLiveDetailViewModel(ProviderContainer& container, Router& router,
                                                             PageHandle page, QString iccid, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)),
      m_clock(container.read(clockProvider)), m_iccid(std::move(iccid)), m_valid(isValidIccid(m_iccid)),
      m_flagHost(container.read(esimFlagHostProvider))
{
    // The three row models must exist before the subscriptions below: `fireImmediately` can run
    // `rebuild` while the constructor is still busy, and `rebuild` writes to all three.
    m_specs = std::make_unique<ui::RowListModel<EsimDetailRow>>(QList<ui::RowListModel<EsimDetailRow>::Role>{
        {"label", [](const EsimDetailRow& r) { return QVariant(r.label); }},
        {"value", [](const EsimDetailRow& r) { return QVariant(r.value); }},
    });
    m_usageGroups =
        std::make_unique<ui::RowListModel<EsimUsageDateGroup>>(QList<ui::RowListModel<EsimUsageDateGroup>::Role>{
            {"label", [](const EsimUsageDateGroup& g) { return QVariant(g.label); }},
            {"rows", [](const EsimUsageDateGroup& g) { return QVariant(usageRows(g.items)); }},
        });
    m_topups = std::make_unique<ui::RowListModel<EsimTopupRow>>(QList<ui::RowListModel<EsimTopupRow>::Role>{
        {"title", [](const EsimTopupRow& r) { return QVariant(r.title); }},
        {"subtitle", [](const EsimTopupRow& r) { return QVariant(r.subtitle); }},
        {"price", [](const EsimTopupRow& r) { return QVariant(r.price); }},
        {"buyable", [](const EsimTopupRow& r) { return QVariant(r.buyable); }},
        {"gateReason", [](const EsimTopupRow& r) { return QVariant(r.gateReason); }},
    });

    // Every text it reads from the catalogue is read again in the new language, the notice of an
    // unknown ICCID's too.
    l10n::onLocaleSwitch(this, [this] { rebuild(); });
    // An unknown ICCID never reaches the back end.
    if (!m_valid)
        return;
    // Makes a listener that stores the answer in the given member and rebuilds. `slot` refers to
    // the member itself, so the captured reference stays good after `keep` returns, and the
    // generic types let it serve the plain bool `m_signedIn` as well as the AsyncValue slots. The
    // subscriptions are declared last in the class and are therefore destroyed before the slots
    // and models that the listeners write to.
    const auto keep = [this](auto& slot) {
        return [this, &slot](const auto& value) {
            slot = value;
            rebuild();
        };
    };
    m_subscriptions.push_back(container.listen(esimDetailProvider(m_iccid), keep(m_detail), {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(esimUsageProvider(m_iccid), keep(m_usage), {.fireImmediately = true}));
    m_subscriptions.push_back(
        container.listen(esimTopupsProvider(m_iccid), keep(m_topupList), {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(esimCatalogProvider, keep(m_catalog), {.fireImmediately = true}));
    m_subscriptions.push_back(container.listen(magicLinkSignedInProvider, keep(m_signedIn), {.fireImmediately = true}));
}

// Defined here because the header only forward-declares `TimerHandle`, and the unique_ptr holding
// one needs the complete type to destroy it.
KorvelEsimLiveDetailViewModel::~KorvelEsimLiveDetailViewModel() = default;

// Derives everything anew from the slots, whichever of them changed, so the answers may arrive in
// any order. The plan is matched before the specs that read it, and `changed` comes last so that
// bindings read finished state.
void KorvelEsimLiveDetailViewModel::rebuild()
{
    const KorvelEsim* loaded = esim();
    // Done on every rebuild because either side may come late: the first run with both the eSIM
    // and the catalogue present finds the match, and a lost eSIM drops it.
    m_plan = loaded ? matchEsimPlan(m_catalog.latestData(), *loaded) : std::nullopt;

    QList<EsimDetailRow> specs;
    if (loaded) {
        const auto& detail = l10n::tr().esimLive.detail;
        const QString data = loaded->dataLabel.value_or(QString()).trimmed();
        const std::optional<int> days = esimValidityDays(loaded->planName);
        const QString phone = loaded->phoneNumber.value_or(QString()).trimmed();
        specs.append({detail.specData(), data.isEmpty() ? kDash : data});
        specs.append({detail.specValidity(), days ? detail.validityDays(*days) : kDash});
        specs.append({detail.specVoiceSms(), phone.isEmpty() ? detail.voiceDataOnly() : phone});
        // Without a matched plan the hotspot row is left out instead of showing a dash, so the
        // list has five rows then and six with a match.
        if (m_plan)
            specs.append({detail.specHotspot(), m_plan->hotspot ? detail.hotspotIncluded() : detail.hotspotNo()});
        specs.append({detail.specNetwork(), esimNetworkText(m_plan)});
        specs.append({detail.specActivation(), detail.activationLpaScan()});
    }
    // Set outside the condition, so that losing the eSIM empties the list instead of leaving the
    // old rows.
    m_specs->setRows(specs);

    QList<EsimUsageDateGroup> groups;
    if (const KorvelEsimUsageList* usage = m_usage.latestData()) {
        // Grouped by the days of the system's time zone, with the present moment as reference; the
        // labels are therefore as old as the last rebuild.
        const std::vector<EsimUsageDateGroup> grouped =
            groupEsimUsageByDate(usage->history, m_clock->currentDateTime(), QTimeZone::systemTimeZone());
        groups = QList<EsimUsageDateGroup>(grouped.begin(), grouped.end());
    }
    m_usageGroups->setRows(groups);

    QList<EsimTopupRow> offers;
    if (const KorvelEsimTopupList* list = m_topupList.latestData()) {
        const auto& topup = l10n::tr().esim.topup;
        // One row per offer, in the order of the list and with none skipped: `buyTopup` uses the
        // same index for the row and the offer. An offer with a purchase code still is not buyable
        // while signed out, and its reason is then the sign-in text.
        for (const KorvelEsimPlan& plan : list->topups)
            offers.append({esimTopupTitle(plan), esimTopupSubtitle(plan), esimTopupPriceLabel(plan).value_or(kDash),
                           m_signedIn && !esimTopupPurchaseCode(plan).isEmpty(),
                           m_signedIn ? topup.comingSoon() : topup.signInToBuy()});
    }
    m_topups->setRows(offers);
    emit changed();
}

// Points into `m_detail`, so the pointer must not be kept past the next answer. Null while there
// is no detail to show, which the getters below turn into empty texts or false.
const KorvelEsim* KorvelEsimLiveDetailViewModel::esim() const
{
    return m_valid ? m_detail.latestData() : nullptr;
}

int KorvelEsimLiveDetailViewModel::phase() const
{
    if (!m_valid)
        return NotFound;
    // While a refresh runs the detail keeps its previous value or error; after a failed one, or
    // once the session changed, the old eSIM is not shown.
    if (m_detail.latestData())
        return Shown;
    // Data outranks an error, and an error outranks loading.
    return m_detail.hasError() ? Failed : Loading;
}

QString KorvelEsimLiveDetailViewModel::title() const
{
    return esim() ? esimHeaderTitle(*esim()) : l10n::tr().esimLive.esim();
}

QString KorvelEsimLiveDetailViewModel::noticeTitle() const
{
    if (!m_valid)
        return l10n::tr().esimLive.notices.notFoundTitle();
    if (phase() != Failed)
        return {};
    return esimDetailNoticeTitle(m_detail.error());
}

QString KorvelEsimLiveDetailViewModel::noticeMessage() const
{
    const auto& notices = l10n::tr().esimLive.notices;
    if (!m_valid)
        return notices.notFoundMessage();
    // Past this check the phase is Failed, so `m_detail` does hold an error. The steps below
    // depend on it, since rethrowing a null exception pointer is undefined.
    if (phase() != Failed)
        return {};
    switch (esimDetailNotice(m_detail.error())) {
    case EsimDetailNotice::signedOut:
        return notices.signInDetail();
    case EsimDetailNotice::notFound:
        return notices.notFoundMessage();
    case EsimDetailNotice::retryAfter:
        // An exception pointer cannot be inspected directly, so the error is rethrown to get at
        // the problem that carries the waiting time. An error of another type ends in the fixed 30
        // seconds.
        try {
            std::rethrow_exception(m_detail.error());
        } catch (const KorvelApiException& error) {
            return notices.tooManyRetryIn(esimRetryAfterSeconds(error.problem()));
        } catch (...) {
            return notices.tooManyRetryIn(30);
        }
    case EsimDetailNotice::connection:
        return notices.connectionMessage();
    }
    // Reached only by a notice kind without a case above, which then shows no message.
    return {};
}

bool KorvelEsimLiveDetailViewModel::noticeRetry() const
{
    // Signed out, rate-limited and connection failures all offer the retry. A malformed ICCID does
    // not, as its phase is NotFound and not Failed.
    return phase() == Failed && esimDetailNotice(m_detail.error()) != EsimDetailNotice::notFound;
}

QUrl KorvelEsimLiveDetailViewModel::flagUrl() const
{
    return esim() ? esimFlagOfEsim(*esim()).imageUrl(m_flagHost) : QUrl();
}

QString KorvelEsimLiveDetailViewModel::flagEmoji() const
{
    return esim() ? esimFlagOfEsim(*esim()).emoji() : QString();
}

QString KorvelEsimLiveDetailViewModel::flagBadge() const
{
    return esim() ? esimFlagOfEsim(*esim()).badge.value_or(QString()) : QString();
}

QString KorvelEsimLiveDetailViewModel::name() const
{
    return esim() ? esimHeaderName(*esim()) : QString();
}

QString KorvelEsimLiveDetailViewModel::lineTag() const
{
    if (!esim())
        return {};
    const auto& detail = l10n::tr().esimLive.detail;
    // A number of blanks only counts as none, the same test as for the voice row in `rebuild`, so
    // tag and row agree.
    return esim()->phoneNumber.value_or(QString()).trimmed().isEmpty() ? detail.tagDataOnly() : detail.tagDataPhone();
}

QString KorvelEsimLiveDetailViewModel::scopeTag() const
{
    if (!esim())
        return {};
    const auto& detail = l10n::tr().esimLive.detail;
    // An eSIM that lists no country at all is tagged per country too.
    return esim()->countries.size() <= 1 ? detail.tagPerCountry() : detail.tagRegional();
}

QString KorvelEsimLiveDetailViewModel::stateText() const
{
    return esim() ? esim()->state.toUpper() : QString();
}

// The usage answer's latest snapshot goes before the one that came with the detail, which fills in
// while usage is loading, has failed or has no latest. Status, bar and value text all read it here
// and so describe the same snapshot.
std::optional<KorvelEsimUsage> KorvelEsimLiveDetailViewModel::shownUsage() const
{
    if (const KorvelEsimUsageList* usage = m_usage.latestData(); usage && usage->latest)
        return usage->latest;
    return esim() ? esim()->usage : std::nullopt;
}

QString KorvelEsimLiveDetailViewModel::statusDetail() const
{
    return esim() ? esimStatusDetail(*esim(), shownUsage(), m_clock->currentDateTime(), QTimeZone::systemTimeZone())
                  : QString();
}

double KorvelEsimLiveDetailViewModel::usageFraction() const
{
    const std::optional<KorvelEsimUsage> usage = shownUsage();
    // The bar counts what is used: 30 percent becomes 0.3. Zero also stands for no usage at all,
    // which `hasUsage` tells apart.
    return usage ? esimUsageBar(*usage).percent / 100.0 : 0;
}

QString KorvelEsimLiveDetailViewModel::usageValueText() const
{
    const std::optional<KorvelEsimUsage> usage = shownUsage();
    if (!usage)
        return {};
    // The text gives what is left, the opposite of the bar: 30 percent used reads as 70. The clamp
    // keeps an overdrawn plan at 0, where 120 percent would otherwise give -20.
    const double remaining = std::clamp(100.0 - esimUsageBar(*usage).percent, 0.0, 100.0);
    return l10n::tr().esimLive.detail.usageBarValueSemantics(QString::number(remaining, 'f', 0),
                                                             esimMbText(usage->totalMb), esimMbText(usage->usedMb));
}

QString KorvelEsimLiveDetailViewModel::activationLabel() const
{
    return esim() ? esimActivationLabel(*esim(), EsimActivationWording::liveDetail) : QString();
}

ui::RowListModelBase* KorvelEsimLiveDetailViewModel::specs() const
{
    return m_specs.get();
}

QString KorvelEsimLiveDetailViewModel::coveredCaption() const
{
    return esim() ? l10n::tr().esimLive.detail.covered(int(esim()->countries.size())) : QString();
}

QStringList KorvelEsimLiveDetailViewModel::countryChips() const
{
    QStringList chips;
    if (!esim() || esim()->countries.size() <= 1)
        return chips;
    for (const QString& country : esim()->countries) {
        const QString code = country.trimmed().toUpper();
        // Only a two-letter code is looked up. " de" becomes "DE" behind its flag, while a longer
        // code, or one that yields just the globe, stands alone.
        const QString flag = code.size() == 2 ? esimCountryFlag(code) : QString();
        chips.append(flag.isEmpty() || flag == kGlobeEmoji ? code : flag + QLatin1Char(' ') + code);
    }
    return chips;
}

bool KorvelEsimLiveDetailViewModel::kycPending() const
{
    return esim() && esim()->state.toLower() == QLatin1String("kyc_pending");
}

bool KorvelEsimLiveDetailViewModel::kycLinked() const
{
    return esim() && esimKycLink(esim()->kycUrl).has_value();
}

bool KorvelEsimLiveDetailViewModel::active() const
{
    return esim() && isActiveEsim(*esim());
}

bool KorvelEsimLiveDetailViewModel::installable() const
{
    return esim() && isInstallableEsim(*esim());
}

QString KorvelEsimLiveDetailViewModel::planPrice() const
{
    if (!m_plan)
        return {};
    // The catalogue's own label goes first; only without one is the price put together from the
    // dollar amount.
    return m_plan->priceLabel.value_or(QStringLiteral("$") + QString::number(m_plan->priceUsd));
}

int KorvelEsimLiveDetailViewModel::usagePhase() const
{
    if (m_usage.latestData())
        return SectionShown;
    return m_usage.hasError() ? SectionFailed : SectionLoading;
}

int KorvelEsimLiveDetailViewModel::usageKind() const
{
    const KorvelEsimUsageList* usage = m_usage.latestData();
    // Also answers UsageHistory while nothing is loaded, so the kind means something only once
    // `usagePhase` is SectionShown.
    if (!usage || !usage->history.empty())
        return UsageHistory;
    return usage->latest ? UsageLatestOnly : UsageEmpty;
}

QVariantList KorvelEsimLiveDetailViewModel::sparkline() const
{
    QVariantList values;
    const KorvelEsimUsageList* usage = m_usage.latestData();
    if (!usage || usage->history.size() < 2)
        return values;
    for (const double value : esimUsageSeries(usage->history))
        values.append(value);
    return values;
}

QString KorvelEsimLiveDetailViewModel::sparklineValue() const
{
    // Built from the drawn series itself, so text and line agree: 10, 40, 25 gives 25 as the last
    // value and 40 as the peak. Fewer than two snapshots give no text, as they give no line.
    const QVariantList values = sparkline();
    if (values.isEmpty())
        return {};
    double peak = values.front().toDouble();
    for (const QVariant& value : values)
        peak = std::max(peak, value.toDouble());
    return l10n::tr().esim.sparkline.semanticsValue(QString::number(values.back().toDouble(), 'f', 0),
                                                    QString::number(peak, 'f', 0));
}

ui::RowListModelBase* KorvelEsimLiveDetailViewModel::usageGroups() const
{
    return m_usageGroups.get();
}

int KorvelEsimLiveDetailViewModel::topupsPhase() const
{
    if (m_topupList.latestData())
        return SectionShown;
    return m_topupList.hasError() ? SectionFailed : SectionLoading;
}

ui::RowListModelBase* KorvelEsimLiveDetailViewModel::topups() const
{
    return m_topups.get();
}

void KorvelEsimLiveDetailViewModel::back()
{
    m_page.back(QStringLiteral("/esim"));
}

void KorvelEsimLiveDetailViewModel::refresh()
{
    if (!m_valid)
        return;
    // The catalogue and the sign-in state are not loaded again; they are not this eSIM's own.
    m_container.invalidate(esimDetailProvider(m_iccid));
    m_container.invalidate(esimUsageProvider(m_iccid));
    m_container.invalidate(esimTopupsProvider(m_iccid));
    // The handle doubles as the `refreshing` flag, so the callback must clear it. `changed` is
    // emitted at both ends for the spinner to start and stop.
    m_refreshTimer = m_clock->singleShot(kRefreshSpin, [this] {
        m_refreshTimer.reset();
        emit changed();
    });
    emit changed();
}

void KorvelEsimLiveDetailViewModel::toggleTopups()
{
    // No rebuild is needed: the offers are loaded from the start and this only uncovers them.
    m_showTopups = !m_showTopups;
    emit changed();
}

void KorvelEsimLiveDetailViewModel::install()
{
    if (installable())
        m_router.push(
            RouteTable::location(QStringLiteral("/esim/owned/:iccid/install"), {{QStringLiteral("iccid"), m_iccid}}));
}

void KorvelEsimLiveDetailViewModel::openKyc()
{
    const std::optional<QUrl> link = esim() ? esimKycLink(esim()->kycUrl) : std::nullopt;
    if (!link)
        return;
    // The coroutine owns its launcher and link, so it can finish after this screen is gone; `this`
    // only bounds the empty callback.
    QCoro::connect(launchQuietly(m_container.read(urlLauncherProvider), *link), this, [] {});
}

EsimTopupSheetModel* KorvelEsimLiveDetailViewModel::buyTopup(int index)
{
    const KorvelEsimTopupList* list = m_topupList.latestData();
    // Rows and offers are renewed together, so one range check covers both, and it must come
    // before the row is read. With three offers, -1 and 3 give null, as does a row that is not
    // buyable.
    if (!list || index < 0 || index >= int(list->topups.size()) || !m_topups->rows().at(index).buyable)
        return nullptr;
    // The parent keeps the QML engine from taking ownership of the returned object, and deletes
    // the model with this screen if the sheet never hands it back.
    return new EsimTopupSheetModel(m_container, m_iccid, list->topups.at(index), this);
}

void KorvelEsimLiveDetailViewModel::releaseTopup(EsimTopupSheetModel* model)
{
    // A model of another parent is left alone. Deletion waits for the event loop, since the sheet
    // may still be running the handler that called this.
    if (model && model->parent() == this)
        model->deleteLater();
}

}  // namespace korvel
