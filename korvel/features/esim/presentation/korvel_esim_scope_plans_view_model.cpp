#include "features/esim/presentation/korvel_esim_scope_plans_view_model.h"

#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "gen/locale_settings.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"

namespace korvel {
namespace {

const ScreenRegistration kScreen{{
    .id = QStringLiteral("KorvelEsimScopePlans"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        const EsimScopeKind kind =
            context.arguments.value(QStringLiteral("kind")).toString() == QLatin1String("country")
            ? EsimScopeKind::country
            : EsimScopeKind::region;
        return new KorvelEsimScopePlansViewModel(context.container, context.router, kind,
                                                 context.arguments.value(QStringLiteral("scope")).toString());
    },
}};

constexpr int kShownChips = 6;

// The badges as the tag row draws them: the best-value mark outlined, data-only muted.
QVariantList badgeTags(const QStringList& badges)
{
    QVariantList tags;
    for (const QString& badge : badges) {
        const QString look = badge == QLatin1String("Best value") ? QStringLiteral("outlined")
            : badge == QLatin1String("Data-only")                 ? QStringLiteral("muted")
                                                                  : QStringLiteral("filled");
        tags.append(QVariantMap{{QStringLiteral("label"), badge}, {QStringLiteral("look"), look}});
    }
    return tags;
}

EsimScopeItem planItem(const EsimPlanRow& row, const QUrl& flagHost)
{
    const auto& market = l10n::tr().esim.marketplace;
    const EsimMarketPlan& plan = row.plan;
    const bool variants = row.variants.size() > 1;
    EsimScopeItem item;
    item.planId = plan.id;
    item.title = plan.displayTitle();
    if (!esimRowValiditiesDiffer(row))
        item.validity = l10n::tr().esim.detail.validityDays(plan.validityDays);
    const QStringList carriers = esimRowCarriers(row);
    item.carriers = esimCarrierSummary(carriers);
    if (variants && !carriers.isEmpty())
        item.carriersChoose = market.carrierChoose(carriers.size());
    item.price = variants ? market.fromPrice(esimPlanPrice(plan)) : esimPlanPrice(plan);
    if (const std::optional<double> perGb = plan.pricePerGb())
        item.perGb = market.perGb(QStringLiteral("$") + QString::number(*perGb, 'f', 2));
    item.bestValue = row.isBestValue;
    // The same English texts in every locale.
    if (row.isBestValue)
        item.badges.append(QStringLiteral("Best value"));
    if (plan.fiveG)
        item.badges.append(QStringLiteral("5G"));
    if (plan.hotspot)
        item.badges.append(QStringLiteral("Hotspot"));
    const bool voice = (plan.calls && !plan.calls->isEmpty()) || plan.kind == EsimMarketKind::dataPhone;
    item.badges.append(voice ? QStringLiteral("Voice") : QStringLiteral("Data-only"));
    if (plan.countryTotal() > 1) {
        const int shown = std::min<int>(kShownChips, int(plan.countries.size()));
        for (int i = 0; i < shown; ++i)
            item.chips.append(esimChipLabel(plan.countries[size_t(i)]));
        if (plan.countryTotal() > shown)
            item.moreChips = l10n::tr().esim.moreCountries(plan.countryTotal() - shown);
    }
    const EsimFlagTile flag = esimFlagOfPlan(esimPlanCountryCodes(plan), plan.regionKey, plan.isRegional);
    item.flagUrl = flag.imageUrl(flagHost);
    item.flagEmoji = flag.emoji();
    item.flagBadge = flag.badge.value_or(QString());
    return item;
}

}  // namespace

QList<EsimScopeItem> esimScopeItems(const EsimScopeView& view, const QUrl& flagHost)
{
    QList<EsimScopeItem> items;
    for (const EsimScopeSection& section : view.sections) {
        if (!section.label.isEmpty())
            items.append({.section = true, .label = section.label, .count = section.count});
        for (const EsimPlanRow& row : section.rows)
            items.append(planItem(row, flagHost));
    }
    return items;
}

KorvelEsimScopePlansViewModel::KorvelEsimScopePlansViewModel(ProviderContainer& container, Router& router,
                                                             EsimScopeKind kind, QString scope, QObject* parent)
    : QObject(parent), m_router(router), m_kind(kind), m_scope(std::move(scope)),
      m_flagHost(container.read(esimFlagHostProvider))
{
    using Item = EsimScopeItem;
    m_items = std::make_unique<ui::RowListModel<Item>>(QList<ui::RowListModel<Item>::Role>{
        {"section", [](const Item& i) { return QVariant(i.section); }},
        {"label", [](const Item& i) { return QVariant(i.label); }},
        {"count", [](const Item& i) { return QVariant(i.count); }},
        {"planId", [](const Item& i) { return QVariant(i.planId); }},
        {"title", [](const Item& i) { return QVariant(i.title); }},
        {"validity", [](const Item& i) { return QVariant(i.validity); }},
        {"carriers", [](const Item& i) { return QVariant(i.carriers); }},
        {"carriersChoose", [](const Item& i) { return QVariant(i.carriersChoose); }},
        {"price", [](const Item& i) { return QVariant(i.price); }},
        {"perGb", [](const Item& i) { return QVariant(i.perGb); }},
        {"bestValue", [](const Item& i) { return QVariant(i.bestValue); }},
        {"badges", [](const Item& i) { return QVariant(badgeTags(i.badges)); }},
        {"chips", [](const Item& i) { return QVariant(i.chips); }},
        {"moreChips", [](const Item& i) { return QVariant(i.moreChips); }},
        {"flagUrl", [](const Item& i) { return QVariant(i.flagUrl); }},
        {"flagEmoji", [](const Item& i) { return QVariant(i.flagEmoji); }},
        {"flagBadge", [](const Item& i) { return QVariant(i.flagBadge); }},
    });
    m_subscription = container.listen(esimCatalogProvider,
                                      [this](const AsyncValue<KorvelEsimCatalog>& value) {
                                          // The built-in plans stand in whenever the live
                                          // catalogue has no usable value.
                                          m_plans = esimMarketPlans(
                                              value.hasValue() && !value.hasError() ? &value.value() : nullptr);
                                          rebuild();
                                      },
                                      {.fireImmediately = true});
}

KorvelEsimScopePlansViewModel::~KorvelEsimScopePlansViewModel() = default;

ui::RowListModelBase* KorvelEsimScopePlansViewModel::items() const
{
    return m_items.get();
}

void KorvelEsimScopePlansViewModel::rebuild()
{
    m_view = esimScopeView(m_plans, m_kind, m_scope, m_sort, m_voiceOnly);
    m_items->setRows(esimScopeItems(m_view, m_flagHost));
    emit changed();
}

void KorvelEsimScopePlansViewModel::tapPrice()
{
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
    m_voiceOnly = !m_voiceOnly;
    rebuild();
}

void KorvelEsimScopePlansViewModel::openPlan(const QString& planId)
{
    m_router.push(QStringLiteral("/esim/") + planId);
}

void KorvelEsimScopePlansViewModel::back()
{
    m_router.pop();
}

}  // namespace korvel
