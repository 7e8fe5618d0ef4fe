/*
 * Lists the marketplace plans of one country or region, with sorting by price or data and a voice
 * filter. A catalogue answer is turned into `m_plans`; `rebuild` then makes a view of them for the
 * current scope, sort and filter, flattens it into lines and gives those to the row model. The
 * lines hold pointers into `m_view`, so view and lines have to be replaced together. A line
 * becomes texts, badges and chips only through the model's single role, which calls
 * `esimScopeRowContent`.
 */
#include "features/esim/presentation/korvel_esim_scope_plans_view_model.h"

#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/route_table.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kEsimScopePlansScreen{{
    .id = QStringLiteral("KorvelEsimScopePlans"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        // Every other value of the argument, a missing one included, is taken as a region.
        const EsimScopeKind kind =
            context.arguments.value(QStringLiteral("kind")).toString() == QLatin1String("country")
            ? EsimScopeKind::country
            : EsimScopeKind::region;
        return new KorvelEsimScopePlansViewModel(context.container, context.router, context.page, kind,
                                                 context.arguments.value(QStringLiteral("scope")).toString());
    },
}};

constexpr int kShownChips = 6;

}  // namespace

EsimScopeRowContent esimScopeRowContent(const EsimScopeLine& line, const QUrl& flagHost)
{
    // A line without a plan row is a section heading and fills only the label and the count.
    if (!line.row)
        return {.section = true, .label = line.label, .count = line.count};
    const EsimPlanRow& row = *line.row;
    const auto& market = l10n::tr().esim.marketplace;
    const EsimMarketPlan& plan = row.plan;
    // A row with a single variant counts as having none: it shows its plain price, not a "from"
    // price, and no carrier choice.
    const bool variants = row.variants.size() > 1;
    EsimScopeRowContent card;
    card.planId = plan.id;
    card.title = plan.displayTitle();
    // One validity would be wrong for a card whose variants last differently, so the field then
    // stays empty.
    if (!esimRowValiditiesDiffer(row))
        card.validity = l10n::tr().esim.detail.validityDays(plan.validityDays);
    const QStringList carriers = esimRowCarriers(row);
    card.carriers = esimCarrierSummary(carriers);
    if (variants && !carriers.isEmpty())
        card.carriersChoose = market.carrierChoose(carriers.size());
    card.price = variants ? market.fromPrice(esimPlanPrice(plan)) : esimPlanPrice(plan);
    // Left empty when the plan yields no price per gigabyte; otherwise with two decimals, so 1.5
    // reads "$1.50".
    if (const std::optional<double> perGb = plan.pricePerGb())
        card.perGb = market.perGb(QStringLiteral("$") + QString::number(*perGb, 'f', 2));
    card.bestValue = row.isBestValue;
    // The same English texts in every locale.
    if (row.isBestValue)
        card.badges.append(QStringLiteral("Best value"));
    if (plan.fiveG)
        card.badges.append(QStringLiteral("5G"));
    if (plan.hotspot)
        card.badges.append(QStringLiteral("Hotspot"));
    // Either sign is enough for voice: a filled calls text or the data-and-phone kind. A card gets
    // exactly one of the two badges.
    const bool voice = (plan.calls && !plan.calls->isEmpty()) || plan.kind == EsimMarketKind::dataPhone;
    card.badges.append(voice ? QStringLiteral("Voice") : QStringLiteral("Data-only"));
    if (plan.countryTotal() > 1) {
        // The total and the listed countries are counted apart, so the remainder is taken from the
        // total. With 30 countries, all listed, six chips show and 24 are left over; with a total
        // of 10 but four listed, four show and six are left over.
        const int shown = std::min<int>(kShownChips, int(plan.countries.size()));
        for (int i = 0; i < shown; ++i)
            card.chips.append(esimChipLabel(plan.countries[size_t(i)]));
        if (plan.countryTotal() > shown)
            card.moreChips = l10n::tr().esim.moreCountries(plan.countryTotal() - shown);
    }
    const EsimFlagTile flag = esimFlagOfPlan(esimPlanCountryCodes(plan), plan.regionKey, plan.isRegional);
    card.flagUrl = flag.imageUrl(flagHost);
    card.flagEmoji = flag.emoji();
    card.flagBadge = flag.badge.value_or(QString());
    return card;
}

// The lines point at the view's own rows, so the view has to outlive them unchanged. A section
// without a label adds its rows but no heading: a labelled one of two rows and an unlabelled one
// of three make six lines.
QList<EsimScopeLine> esimScopeLines(const EsimScopeView& view)
{
    QList<EsimScopeLine> lines;
    for (const EsimScopeSection& section : view.sections) {
        if (!section.label.isEmpty())
            lines.append({.label = section.label, .count = section.count});
        for (const EsimPlanRow& row : section.rows)
            lines.append({.row = &row});
    }
    return lines;
}

KorvelEsimScopePlansViewModel::KorvelEsimScopePlansViewModel(ProviderContainer& container, Router& router,
                                                             PageHandle page, EsimScopeKind kind, QString scope,
                                                             QObject* parent)
    : QObject(parent), m_router(router), m_page(std::move(page)), m_kind(kind), m_scope(std::move(scope)),
      m_flagHost(container.read(esimFlagHostProvider))
{
    using Line = EsimScopeLine;
    // Must exist before the subscription below, whose immediate first call already runs `rebuild`.
    m_items = std::make_unique<ui::RowListModel<Line>>(QList<ui::RowListModel<Line>::Role>{
        {"content", [this](const Line& l) { return QVariant::fromValue(esimScopeRowContent(l, m_flagHost)); }},
    });
    m_subscription = container.listen(esimCatalogProvider,
                                      [this](const AsyncValue<KorvelEsimCatalog>& value) {
                                          // The plans are derived only when the catalogue changes;
                                          // sorting, filtering and a new language reuse them.
                                          m_plans = esimMarketPlans(usableEsimCatalog(value));
                                          rebuild();
                                      },
                                      {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { rebuild(); });
}

KorvelEsimScopePlansViewModel::~KorvelEsimScopePlansViewModel() = default;

ui::RowListModelBase* KorvelEsimScopePlansViewModel::items() const
{
    return m_items.get();
}

void KorvelEsimScopePlansViewModel::rebuild()
{
    // The list's lines point into the view: the old view lives on until the list has the new lines.
    EsimScopeView view = esimScopeView(m_plans, m_kind, m_scope, m_sort, m_voiceOnly);
    QList<EsimScopeLine> lines = esimScopeLines(view);
    // Moving containers such as std::vector hands over their storage, so the new lines still point
    // at the same rows, now inside `m_view`. The old view sits in the local until the function
    // ends, after `setRows` has dropped the lines into it.
    std::swap(m_view, view);
    m_items->setRows(std::move(lines));
    emit changed();
}

void KorvelEsimScopePlansViewModel::tapPrice()
{
    // Coming from a data sort, the first tap gives ascending; further taps alternate. One field
    // holds the sort, so price and data replace each other.
    m_sort = m_sort == EsimPlanSort::priceAsc ? EsimPlanSort::priceDesc : EsimPlanSort::priceAsc;
    rebuild();
}

void KorvelEsimScopePlansViewModel::tapData()
{
    m_sort = m_sort == EsimPlanSort::dataAsc ? EsimPlanSort::dataDesc : EsimPlanSort::dataAsc;
    rebuild();
}

void KorvelEsimScopePlansViewModel::toggleVoice()
{
    // The filter is kept apart from the sort, so toggling it leaves the chosen order as it was.
    m_voiceOnly = !m_voiceOnly;
    rebuild();
}

void KorvelEsimScopePlansViewModel::openPlan(const QString& planId)
{
    m_router.push(RouteTable::location(QStringLiteral("/esim/:plan_id"), {{QStringLiteral("plan_id"), planId}}));
}

void KorvelEsimScopePlansViewModel::back()
{
    m_page.close();
}

}  // namespace korvel
