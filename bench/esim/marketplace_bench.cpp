#include "features/esim/application/esim_flag.h"
#include "features/esim/application/esim_providers.h"
#include "features/esim/presentation/korvel_esim_scope_plans_view_model.h"
#include "features/esim/presentation/korvel_esim_view_model.h"
#include "router/redirects.h"
#include "router/router.h"
#include "router/screen_record.h"

#include "page_scene.h"
#include "util/json.h"

#include <QQmlComponent>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace korvel;

constexpr int kPlans = 500;

// The catalogue answer as the back end sends it: 500 European plans over 25 countries, each
// country with several sizes, validities and carriers.
const std::string& catalogueBytes()
{
    static const std::string bytes = [] {
        static const char* const countries[] = {"FR", "DE", "ES", "IT", "PT", "NL", "BE", "AT", "CH",
                                                "SE", "NO", "DK", "FI", "IE", "PL", "CZ", "SK", "HU",
                                                "RO", "BG", "GR", "HR", "SI", "EE", "LV"};
        Json plans = Json::array();
        for (int i = 0; i < kPlans; ++i) {
            const std::string iso = countries[i % 25];
            const int gb = 1 << (i / 25 % 5);
            plans.push_back({{"id", "plan-" + std::to_string(i)},
                             {"plan_code", "P" + std::to_string(i)},
                             {"name", iso + " " + std::to_string(gb) + " GB"},
                             {"countries", {iso}},
                             {"group_name", "Europe"},
                             {"data_mb", gb * 1024},
                             {"data_label", std::to_string(gb) + " GB"},
                             {"validity_days", i / 125 % 2 == 0 ? 7 : 30},
                             {"amount_cents", 300 + i * 7 % 2000},
                             {"carriers", {"Carrier " + std::to_string(i % 3), "Carrier " + std::to_string(i % 5)}},
                             {"features", {{"fiveG", true}}}});
        }
        return Json{{"plans", plans}}.dump();
    }();
    return bytes;
}

KorvelEsimCatalog decodeCatalogue()
{
    return KorvelEsimCatalog::fromJson(Json::parse(catalogueBytes()));
}

// The catalogue decoded where the app's fetch decodes it, in the provider, so that the screen
// reads it without a copy.
Override decodedCatalogue()
{
    return esimCatalogProvider.overrideWith([](Ref) -> QCoro::Task<KorvelEsimCatalog> { co_return decodeCatalogue(); });
}

// The plans of Europe from the 500-plan answer: decoding, grouping into countries and variants,
// the page laid out, and one frame.
void BM_EsimMarketplacePlans(benchmark::State& state)
{
    auto& s = bench::PageScene::shared();
    Router router([] { return RedirectInputs{}; });
    QQmlComponent component(&s.engine(), ScreenRecords::pageUrl(QStringLiteral("KorvelEsimScopePlans")));
    for (auto _ : state) {
        ProviderContainer container({
            decodedCatalogue(),
            esimFlagHostProvider.overrideWithValue(QUrl()),
        });
        auto* viewModel = new KorvelEsimScopePlansViewModel(container, router, router.shownPage(),
                                                            EsimScopeKind::region, QStringLiteral("europe"));
        if (viewModel->items()->count() == 0)
            throw std::runtime_error("no plans grouped");
        s.showOnce(component, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
        delete viewModel;
    }
}
BENCHMARK(BM_EsimMarketplacePlans)->Unit(benchmark::kMillisecond);

// The marketplace tab of the eSIM home from the 500-plan answer: decoding, counting the plans of
// each region (argument 0, the tab as it opens) or country (1), the page laid out with its rows,
// and one frame.
void BM_EsimMarketplaceTab(benchmark::State& state)
{
    const int mode = int(state.range(0));
    auto& s = bench::PageScene::shared();
    Router router([] { return RedirectInputs{}; });
    QQmlComponent component(&s.engine(), ScreenRecords::pageUrl(QStringLiteral("KorvelEsim")));
    for (auto _ : state) {
        ProviderContainer container({
            decodedCatalogue(),
            myEsimsProvider.overrideWithValue(std::vector<KorvelEsim>{}),
            esimCompatibilityProvider.overrideWithValue(CompatibilityResult{}),
            esimFlagHostProvider.overrideWithValue(QUrl()),
        });
        esimRailTabProvider.set(container, EsimRailTab::market);
        unsupportedEsimInstallNoticeShownProvider.set(container, true);
        auto* viewModel = new KorvelEsimViewModel(container, router);
        viewModel->setBrowseMode(mode);
        if (viewModel->browse()->rowCount() == 0)
            throw std::runtime_error("no rows counted");
        s.showOnce(component, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
        delete viewModel;
    }
}
BENCHMARK(BM_EsimMarketplaceTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The floor: decoding the same bytes and a bare ListView of 500 plain text rows in the same window.
void BM_EsimMarketplacePlans_Floor(benchmark::State& state)
{
    auto& s = bench::PageScene::shared();
    QQmlComponent component(&s.engine());
    s.loadBareList(component, kPlans);
    for (auto _ : state) {
        const KorvelEsimCatalog catalogue = decodeCatalogue();
        benchmark::DoNotOptimize(catalogue.plans.size());
        s.showOnce(component);
    }
}
BENCHMARK(BM_EsimMarketplacePlans_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EsimMarketplacePlans_Floor)
    ->Name("BM_EsimMarketplaceTab_Floor")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
