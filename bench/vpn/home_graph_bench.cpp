#include "api/shared_providers.h"
#include "features/auth/application/auth_providers.h"
#include "features/vpn/application/vpn_account_providers.h"
#include "features/vpn/application/vpn_engine_providers.h"
#include "features/vpn/application/vpn_selection_providers.h"
#include "features/vpn/presentation/korvel_vpn_home_view_model.h"
#include "router/redirects.h"
#include "router/router.h"
#include "router/screen_record.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/widgets/network_graph.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/fake_clock.h"

#include "page_scene.h"

#include <QPainter>
#include <QPolygonF>
#include <QQmlComponent>
#include <QQuickPaintedItem>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

using namespace korvel;
using namespace std::chrono_literals;

constexpr int kSamples = KorvelVpnHomeViewModel::kSampleCount;
// The home's graph: the phone window less 20 px a side, 160 px high.
constexpr QSizeF kGraph{390, 160};
// Windows of the moving stream the benchmarks cycle through, made before the timing starts.
constexpr int kWindows = 64;

qreal throughput(int second, qreal level)
{
    return level * (1 + 0.3 * std::sin(second * 0.7) + 0.1 * std::sin(second * 2.3));
}

// The last 40 samples as of `newest`, oldest first.
QList<qreal> lastSamples(int newest, qreal level)
{
    QList<qreal> samples;
    for (int second = newest - kSamples + 1; second <= newest; ++second)
        samples.append(throughput(second, level));
    return samples;
}

struct Window {
    QVariantList down;
    QVariantList up;
};

std::array<Window, kWindows> stream()
{
    std::array<Window, kWindows> windows;
    for (int i = 0; i < kWindows; ++i)
        windows[i] = {ui::toVariants(lastSamples(kSamples + i, 80000)),
                      ui::toVariants(lastSamples(kSamples + i, 15000))};
    return windows;
}

// The home screen while connected: its page and its own view model over a connected engine, with
// everything that would reach the network or the disk answered in place.
class ConnectedHome {
public:
    explicit ConnectedHome(bench::PageScene& scene)
    {
        VpnUsage usage;
        usage.periodEnd = QDateTime(QDate(2027, 3, 3), QTime(0, 0), Qt::UTC);
        usage.bytesUsed = 3LL << 30;
        usage.bytesWarningAt = 80LL << 30;
        usage.bytesThrottleAt = 100LL << 30;
        m_container = std::make_unique<ProviderContainer>(std::vector<Override>{
            clockProvider.overrideWithValue(std::shared_ptr<Clock>(m_clock)),
            magicLinkSessionProvider.overrideWithValue(nullptr),
            sharedPreferencesProvider.overrideWithValue(std::make_shared<testing::MemoryPreferencesStore>()),
            ui::korvelThemeProvider.overrideWithValue(ui::KorvelPrefs{}),
            engineSnapshotProvider.overrideWithValue(EngineSnapshot::plain(EngineStage::connected)),
            vpnUsageProvider.overrideWithValue(usage),
            myVpnSubscriptionsProvider.overrideWithValue({}),
            vpnUsageReporterProvider.overrideWithValue(nullptr),
            activeVpnSelectionHydratorProvider.overrideWithValue(std::monostate()),
            activePicksResetOnSignOutProvider.overrideWithValue(std::monostate()),
        });
        m_viewModel = std::make_unique<KorvelVpnHomeViewModel>(*m_container, m_router);
        QQmlComponent component(&scene.engine(), ScreenRecords::pageUrl(QStringLiteral("KorvelVpnHome")));
        m_page = scene.build(component, {{QStringLiteral("viewModel"), QVariant::fromValue(m_viewModel.get())}});
        m_graph = m_page->findChild<QQuickItem*>(QStringLiteral("vpnHome.graph"));
        if (!m_graph || !m_viewModel->connected())
            throw std::runtime_error("the connected home screen did not build");
        scene.drawFrame();
    }

    // One second of the screen: its own sampler and clock run, and the graph gets the new sample.
    // The desktop engine's throughput comes from a running proxy core, which a benchmark does not
    // start, so the sample is handed to the graph the way the page's binding hands it over.
    void nextSecond(const Window& window)
    {
        m_clock->advance(1s);
        m_graph->setProperty("downSamples", window.down);
        m_graph->setProperty("upSamples", window.up);
    }

private:
    std::shared_ptr<testing::FakeClock> m_clock = std::make_shared<testing::FakeClock>();
    std::unique_ptr<ProviderContainer> m_container;
    Router m_router{[] { return RedirectInputs{}; }};
    std::unique_ptr<KorvelVpnHomeViewModel> m_viewModel;
    std::unique_ptr<QQuickItem> m_page;
    QQuickItem* m_graph = nullptr;
};

// One frame of the connected home screen after the graph received a new sample.
void BM_HomeGraphFrame(benchmark::State& state)
{
    auto& scene = bench::PageScene::shared();
    const auto windows = stream();
    ConnectedHome home(scene);
    int next = 0;
    for (auto _ : state) {
        home.nextSecond(windows[next++ % kWindows]);
        scene.drawFrame();
    }
}
BENCHMARK(BM_HomeGraphFrame)->Unit(benchmark::kMillisecond);

// Two bare antialiased polylines, nothing else.
class Polylines final : public QQuickPaintedItem {
public:
    void setLines(QPolygonF down, QPolygonF up)
    {
        m_down = std::move(down);
        m_up = std::move(up);
        update();
    }

    void paint(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QColor::fromRgba(ui::kAccent), 1.8));
        painter->drawPolyline(m_down);
        painter->drawPolyline(m_up);
    }

private:
    QPolygonF m_down;
    QPolygonF m_up;
};

QPolygonF polyline(const QVariantList& samples, qreal sign)
{
    QPolygonF line;
    for (int i = 0; i < samples.size(); ++i)
        line.append({i * kGraph.width() / (kSamples - 1),
                     kGraph.height() / 2 - sign * samples[i].toDouble() / 150000 * kGraph.height() / 2});
    return line;
}

// The floor: a bare window drawing the same two polylines (40 points each) at the graph's size.
void BM_HomeGraphFrame_Floor(benchmark::State& state)
{
    auto& scene = bench::PageScene::shared();
    const auto windows = stream();
    std::array<std::pair<QPolygonF, QPolygonF>, kWindows> lines;
    for (int i = 0; i < kWindows; ++i)
        lines[i] = {polyline(windows[i].down, 1), polyline(windows[i].up, -1)};
    Polylines item;
    item.setSize(kGraph);
    scene.place(item);
    int next = 0;
    for (auto _ : state) {
        const auto& [down, up] = lines[next++ % kWindows];
        item.setLines(down, up);
        scene.drawFrame();
    }
    item.setParentItem(nullptr);
}
BENCHMARK(BM_HomeGraphFrame_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
