#include "features/esim/presentation/korvel_esim_detail_view_model.h"

#include "features/auth/application/auth_providers.h"
#include "features/esim/application/esim_browse.h"
#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/presentation/esim_checkout_sheet_model.h"
#include "gen/locale_settings.h"
#include "gen/locale_switch.h"
#include "gen/translations.h"
#include "router/router.h"
#include "router/screen_record.h"

#include <QSet>

#include <algorithm>

namespace korvel {
namespace {

const ScreenRegistration kEsimDetailScreen{{
    .id = QStringLiteral("KorvelEsimDetail"),
    .folder = QStringLiteral("features/esim/presentation"),
    .viewModel = [](const ScreenContext& context) -> QObject* {
        return new KorvelEsimDetailViewModel(context.container, context.router, context.page,
                                             context.arguments.value(QStringLiteral("planId")).toString());
    },
}};

constexpr int kShownCarriers = 3;
constexpr int kShownCountries = 18;

// The chip of a covered country: "132 countries" for the worldwide entry, else the flag and code.
QString countryChip(const EsimMarketCountry& country)
{
    const QString code = country.code.toUpper();
    if (code == QLatin1String("WW"))
        return country.name;
    const QString emoji = esimFlagEmoji(code);
    return emoji.isEmpty() ? code : emoji + QLatin1Char(' ') + code;
}

bool validitiesDiffer(const std::vector<EsimMarketPlan>& variants)
{
    return std::any_of(variants.begin(), variants.end(), [&variants](const EsimMarketPlan& plan) {
        return plan.validityDays != variants.front().validityDays;
    });
}

}  // namespace

std::optional<EsimMarketPlan> esimResolveLivePlan(const KorvelEsimCatalog* catalog, const QString& id)
{
    if (!catalog)
        return std::nullopt;
    for (const KorvelEsimPlan& plan : catalog->plans)
        if (plan.id == id)
            return EsimMarketPlan::fromBff(plan);
    return std::nullopt;
}

std::vector<EsimMarketPlan> esimPlanVariants(const KorvelEsimCatalog* catalog, const EsimMarketPlan& plan)
{
    if (!catalog)
        return {plan};
    const QString key = plan.specKey();
    std::vector<EsimMarketPlan> variants;
    for (const KorvelEsimPlan& source : catalog->plans) {
        EsimMarketPlan candidate = EsimMarketPlan::fromBff(source);
        if (candidate.specKey() == key)
            variants.push_back(std::move(candidate));
    }
    if (variants.empty())
        return {plan};
    std::stable_sort(variants.begin(), variants.end(), [](const EsimMarketPlan& a, const EsimMarketPlan& b) {
        return esimPriceCents(a) < esimPriceCents(b);
    });
    return variants;
}

QStringList esimUniqueCarriers(const QStringList& carriers)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString& carrier : carriers) {
        const QString name = carrier.trimmed();
        if (name.isEmpty() || seen.contains(name.toLower()))
            continue;
        seen.insert(name.toLower());
        unique.append(name);
    }
    return unique;
}

QString esimCoverageLine(const EsimMarketPlan& plan)
{
    const auto& detail = l10n::tr().esim.detail;
    const int count = plan.countryTotal();
    if (plan.isRegional)
        return detail.coverageRegional(count);
    if (plan.countries.size() == 1)
        return detail.coveragePerCountryCode(plan.countries.front().code.toUpper());
    return detail.coveragePerCountryCount(count);
}

KorvelEsimDetailViewModel::KorvelEsimDetailViewModel(ProviderContainer& container, Router& router, PageHandle page,
                                                     QString planId, QObject* parent)
    : QObject(parent), m_container(container), m_router(router), m_page(std::move(page)), m_planId(std::move(planId)),
      m_selectedId(m_planId), m_flagHost(container.read(esimFlagHostProvider))
{
    m_details = std::make_unique<ui::RowListModel<EsimDetailRow>>(QList<ui::RowListModel<EsimDetailRow>::Role>{
        {"label", [](const EsimDetailRow& r) { return QVariant(r.label); }},
        {"value", [](const EsimDetailRow& r) { return QVariant(r.value); }},
    });
    m_variantModel =
        std::make_unique<ui::RowListModel<EsimVariantOption>>(QList<ui::RowListModel<EsimVariantOption>::Role>{
            {"optionId", [](const EsimVariantOption& o) { return QVariant(o.id); }},
            {"text", [](const EsimVariantOption& o) { return QVariant(o.text); }},
            {"price", [](const EsimVariantOption& o) { return QVariant(o.price); }},
            {"selected", [](const EsimVariantOption& o) { return QVariant(o.selected); }},
        });
    m_subscription = container.listen(esimCatalogProvider,
                                      [this](const AsyncValue<KorvelEsimCatalog>& value) {
                                          m_catalog = value;
                                          rebuild();
                                      },
                                      {.fireImmediately = true});
    m_compatSubscription = container.listen(esimCompatibilityProvider,
                                            [this](const AsyncValue<CompatibilityResult>& value) {
                                                const CompatibilityResult* result = value.latestData();
                                                m_compatReason = result ? result->reason : QString();
                                                emit changed();
                                            },
                                            {.fireImmediately = true});
    // Every text it reads from the catalogue is read again in the new language.
    l10n::onLocaleSwitch(this, [this] { rebuild(); });
}

KorvelEsimDetailViewModel::~KorvelEsimDetailViewModel() = default;

const KorvelEsimCatalog* KorvelEsimDetailViewModel::catalog() const
{
    // A failed load (or reload) shows no live plan, only a built-in one.
    return m_catalog.latestData();
}

void KorvelEsimDetailViewModel::rebuild()
{
    std::optional<EsimMarketPlan> resolved = esimResolveLivePlan(catalog(), m_planId);
    if (!resolved)
        resolved = lookupStaticEsimPlan(m_planId);
    m_plan.reset();
    m_variants.clear();
    if (resolved) {
        m_variants = esimPlanVariants(catalog(), *resolved);
        const auto selected = std::find_if(m_variants.begin(), m_variants.end(),
                                           [this](const EsimMarketPlan& plan) { return plan.id == m_selectedId; });
        m_plan = selected != m_variants.end() ? *selected : *resolved;
    }

    QList<EsimDetailRow> rows;
    QList<EsimVariantOption> options;
    if (m_plan) {
        const auto& detail = l10n::tr().esim.detail;
        const EsimMarketPlan& plan = *m_plan;
        rows.append({detail.rowData(), plan.dataLabel});
        rows.append({detail.rowValidity(),
                     plan.validityDays < 1 ? QStringLiteral("\u2014") : detail.validityDays(plan.validityDays)});
        rows.append({detail.rowNetwork(), plan.fiveG ? QStringLiteral("5G") : QStringLiteral("4G LTE")});
        rows.append({detail.rowHotspot(), plan.hotspot ? detail.yes() : detail.no()});
        QString voice = detail.voiceDataOnly();
        if (plan.kind == EsimMarketKind::dataPhone) {
            const QString calls = plan.calls.value_or(QString()).trimmed();
            voice = calls.isEmpty() ? detail.voiceLocalNumber() : calls;
        }
        rows.append({detail.rowVoice(), voice});
        if (const QStringList unique = esimUniqueCarriers(plan.carriers); !unique.isEmpty())
            rows.append({detail.rowCarrier(), unique.mid(0, kShownCarriers).join(kDot)});
        if (m_variants.size() > 1) {
            const bool showDays = validitiesDiffer(m_variants);
            for (const EsimMarketPlan& variant : m_variants) {
                QString text = variant.carriers.join(kDot);
                if (showDays)
                    text = detail.validityDays(variant.validityDays) + (text.isEmpty() ? QString() : kDot + text);
                else if (text.isEmpty())
                    text = QStringLiteral("\u2014");
                options.append({variant.id, text, esimPlanPrice(variant), variant.id == plan.id});
            }
        }
    }
    m_details->setRows(rows);
    m_variantModel->setRows(options);
    emit changed();
}

int KorvelEsimDetailViewModel::phase() const
{
    if (m_plan)
        return Shown;
    // Also a reload after a failure: the page waits for its answer.
    return m_catalog.isLoading() ? Loading : Unavailable;
}

QString KorvelEsimDetailViewModel::title() const
{
    return m_plan ? m_plan->displayTitle() : QString();
}

QString KorvelEsimDetailViewModel::coverage() const
{
    return m_plan ? esimCoverageLine(*m_plan) : QString();
}

QUrl KorvelEsimDetailViewModel::flagUrl() const
{
    if (!m_plan)
        return {};
    return esimFlagOfPlan(esimPlanCountryCodes(*m_plan), m_plan->regionKey, m_plan->isRegional).imageUrl(m_flagHost);
}

QString KorvelEsimDetailViewModel::flagEmoji() const
{
    if (!m_plan)
        return {};
    return esimFlagOfPlan(esimPlanCountryCodes(*m_plan), m_plan->regionKey, m_plan->isRegional).emoji();
}

QString KorvelEsimDetailViewModel::flagBadge() const
{
    if (!m_plan)
        return {};
    return esimFlagOfPlan(esimPlanCountryCodes(*m_plan), m_plan->regionKey, m_plan->isRegional)
        .badge.value_or(QString());
}

ui::RowListModelBase* KorvelEsimDetailViewModel::details() const
{
    return m_details.get();
}

QString KorvelEsimDetailViewModel::carrierMore() const
{
    const qsizetype count = m_plan ? esimUniqueCarriers(m_plan->carriers).size() : 0;
    return count > kShownCarriers ? QStringLiteral("+") + QString::number(count - kShownCarriers) : QString();
}

QStringList KorvelEsimDetailViewModel::carriers() const
{
    return m_plan ? esimUniqueCarriers(m_plan->carriers) : QStringList();
}

QString KorvelEsimDetailViewModel::selectorCaption() const
{
    if (m_variants.size() < 2)
        return {};
    return validitiesDiffer(m_variants) ? QStringLiteral("CHOOSE PLAN") : QStringLiteral("CHOOSE CARRIER");
}

ui::RowListModelBase* KorvelEsimDetailViewModel::variants() const
{
    return m_variantModel.get();
}

QStringList KorvelEsimDetailViewModel::countryChips() const
{
    QStringList chips = allCountryChips();
    return chips.size() > kShownCountries ? chips.mid(0, kShownCountries) : chips;
}

QStringList KorvelEsimDetailViewModel::allCountryChips() const
{
    QStringList chips;
    if (m_plan)
        for (const EsimMarketCountry& country : m_plan->countries)
            chips.append(countryChip(country));
    return chips;
}

QString KorvelEsimDetailViewModel::countriesMore() const
{
    const qsizetype count = m_plan ? qsizetype(m_plan->countries.size()) : 0;
    return count > kShownCountries ? l10n::tr().esim.moreCountries(count - kShownCountries) : QString();
}

QString KorvelEsimDetailViewModel::coveredCaption() const
{
    return m_plan ? l10n::tr().esim.detail.coveredCountriesCount(m_plan->countryTotal()) : QString();
}

QString KorvelEsimDetailViewModel::buyLabel() const
{
    return m_plan ? l10n::tr().esim.detail.getEsimCta(esimPlanPrice(*m_plan)) : QString();
}

void KorvelEsimDetailViewModel::back()
{
    m_page.close();
}

int KorvelEsimDetailViewModel::selectedVariant() const
{
    if (!m_plan || m_variantModel->rowCount() == 0)
        return -1;
    const auto selected = std::find_if(m_variants.begin(), m_variants.end(),
                                       [this](const EsimMarketPlan& variant) { return variant.id == m_plan->id; });
    return selected == m_variants.end() ? -1 : int(selected - m_variants.begin());
}

void KorvelEsimDetailViewModel::selectVariant(const QString& id)
{
    m_selectedId = id;
    rebuild();
}

EsimCheckoutSheetModel* KorvelEsimDetailViewModel::buy()
{
    if (!m_plan)
        return nullptr;
    if (!m_container.read(magicLinkSessionProvider)->bundle()) {
        m_router.go(QStringLiteral("/onboard/welcome"));
        return nullptr;
    }
    return new EsimCheckoutSheetModel(m_container, m_router, *m_plan, this);
}

void KorvelEsimDetailViewModel::releaseCheckout(EsimCheckoutSheetModel* model)
{
    if (model && model->parent() == this)
        model->deleteLater();
}

}  // namespace korvel
