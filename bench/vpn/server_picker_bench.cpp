#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/korvel_locations_view_model.h"
#include "router/redirects.h"
#include "router/router.h"
#include "router/screen_record.h"

#include "page_scene.h"

#include <QQmlComponent>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

using namespace korvel;

constexpr int kServers = 1000;

std::vector<MeVpnNode> servers()
{
    std::vector<MeVpnNode> list;
    for (int i = 0; i < kServers; ++i)
        list.push_back({QStringLiteral("srv-%1").arg(i), QStringLiteral("Region %1").arg(i % 40),
                        QStringLiteral("City %1").arg(i), QStringLiteral("vless")});
    return list;
}

// The picker's page with 1,000 account servers: the view model, the page, its layout and one frame.
void BM_ServerPicker(benchmark::State& state)
{
    auto& s = bench::PageScene::shared();
    ProviderContainer container({
        magicLinkSessionProvider.overrideWithValue(nullptr),
        meVpnServersProvider.overrideWithValue(servers()),
        localVpnNodesProvider.overrideWithValue({}),
        accountShadowsocksNodesProvider.overrideWithValue({}),
        vpnSummaryProvider.overrideWithValue(std::nullopt),
        activeVpnSelectionProvider.overrideWithValue(std::nullopt),
        activeVpnSelectionHydratorProvider.overrideWithValue(std::monostate()),
    });
    Router router([] { return RedirectInputs{}; });
    QQmlComponent component(&s.engine(), ScreenRecords::pageUrl(QStringLiteral("KorvelLocations")));
    for (auto _ : state) {
        auto* viewModel = new KorvelLocationsViewModel(container, router);
        s.showOnce(component, {{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
        delete viewModel;
    }
}
BENCHMARK(BM_ServerPicker)->Unit(benchmark::kMillisecond);

// The floor: a bare ListView of 1,000 plain text rows in the same window.
void BM_ServerPicker_Floor(benchmark::State& state)
{
    auto& s = bench::PageScene::shared();
    QQmlComponent component(&s.engine());
    s.loadBareList(component, kServers);
    for (auto _ : state)
        s.showOnce(component);
}
BENCHMARK(BM_ServerPicker_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
