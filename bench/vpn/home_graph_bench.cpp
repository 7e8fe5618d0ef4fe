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

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlComponent>
#include <QQuickPaintedItem>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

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

    [[nodiscard]] QQuickItem& page() const { return *m_page; }
    [[nodiscard]] QQuickItem& graph() const { return *m_graph; }
    [[nodiscard]] QString statusText() const { return m_viewModel->statusText(); }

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

// What the floor draws of the screen: its texts as they show, each as a bare Text item.
struct ShownText {
    QString text;
    QFont font;
    QColor color;
    QPointF at;
};

// Every text the page shows, where it shows it.
std::vector<ShownText> shownTexts(QQuickItem& page)
{
    std::vector<ShownText> texts;
    for (QQuickItem* item : page.findChildren<QQuickItem*>()) {
        if (!item->inherits("QQuickText") || !item->isVisible() || item->property("text").toString().isEmpty())
            continue;
        texts.push_back({item->property("text").toString(), item->property("font").value<QFont>(),
                         item->property("color").value<QColor>(), item->mapToScene(QPointF(0, 0))});
    }
    return texts;
}

// The graph's content in one painted item: both series with their gradient fills, the now
// markers and the glow at the right edge.
class BareGraph final : public QQuickPaintedItem {
public:
    void setSamples(const Window& window)
    {
        m_down = series(window.down, true);
        m_up = series(window.up, false);
        update();
    }

    void paint(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(ui::kAccent);
        const QColor positive(0x2f, 0xb5, 0x7c);
        drawSeries(*painter, m_down, true, accent, 1.8);
        drawSeries(*painter, m_up, false, positive, 1.5);
        painter->setPen(Qt::NoPen);
        for (const auto& [at, color] :
             {std::pair{m_down.currentPosition(), accent}, {m_up.currentPosition(), positive}}) {
            painter->setBrush(QColor(color.red(), color.green(), color.blue(), 80));
            painter->drawEllipse(at, 4, 4);
            painter->setBrush(color);
            painter->drawEllipse(at, 2.4, 2.4);
        }
        QLinearGradient glow(m_plot.left(), 0, m_plot.right(), 0);
        glow.setColorAt(0.85, Qt::transparent);
        glow.setColorAt(1, QColor(accent.red(), accent.green(), accent.blue(), 40));
        painter->fillRect(
            QRectF(m_plot.left() + 0.85 * m_plot.width(), m_plot.top(), 0.15 * m_plot.width(), m_plot.height()), glow);
    }

private:
    QPainterPath series(const QVariantList& samples, bool above) const
    {
        QPainterPath line;
        const qreal step = m_plot.width() / (samples.size() - 1);
        for (int i = 0; i < samples.size(); ++i) {
            const qreal h = samples[i].toDouble() / 150000 * m_plot.height() / 2;
            const QPointF p(m_plot.left() + i * step, m_plot.center().y() + (above ? -h : h));
            i == 0 ? line.moveTo(p) : line.lineTo(p);
        }
        return line;
    }

    void drawSeries(QPainter& painter, const QPainterPath& line, bool above, const QColor& color, qreal width) const
    {
        QPainterPath area = line;
        area.lineTo(line.currentPosition().x(), m_plot.center().y());
        area.lineTo(m_plot.left(), m_plot.center().y());
        area.closeSubpath();
        QLinearGradient fade(0, above ? m_plot.top() : m_plot.bottom(), 0, m_plot.center().y());
        fade.setColorAt(0, QColor(color.red(), color.green(), color.blue(), 97));
        fade.setColorAt(1, Qt::transparent);
        painter.fillPath(area, fade);
        painter.strokePath(line, QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }

    const QRectF m_plot = ui::graphPlot(kGraph);
    QPainterPath m_down;
    QPainterPath m_up;
};

// The floor: the same graph content in one painted item where the page shows its graph, and the
// screen's texts as bare Text items, of which the status text changes every second as the page's
// does.
void BM_HomeGraphFrame_Floor(benchmark::State& state)
{
    auto& scene = bench::PageScene::shared();
    const auto windows = stream();
    std::vector<ShownText> texts;
    QPointF graphAt;
    std::array<QString, kWindows> statuses;
    qsizetype status = -1;
    {
        ConnectedHome home(scene);
        texts = shownTexts(home.page());
        graphAt = home.graph().mapToScene(QPointF(0, 0));
        for (qsizetype i = 0; i < qsizetype(texts.size()); ++i) {
            if (texts[i].text == home.statusText())
                status = i;
        }
        for (int i = 0; i < kWindows; ++i) {
            home.nextSecond(windows[i]);
            statuses[i] = home.statusText();
        }
    }
    if (status < 0)
        throw std::runtime_error("the home screen shows no status text");

    QQuickItem page;
    page.setSize(scene.size());
    scene.place(page);
    QQmlComponent bareText(&scene.engine());
    bareText.setData("import QtQuick\nText {}", QUrl(QStringLiteral("qrc:/bench/bare_text.qml")));
    std::vector<std::unique_ptr<QObject>> items;
    for (const ShownText& text : texts) {
        items.emplace_back(bareText.createWithInitialProperties({{QStringLiteral("text"), text.text},
                                                                 {QStringLiteral("font"), text.font},
                                                                 {QStringLiteral("color"), text.color},
                                                                 {QStringLiteral("x"), text.at.x()},
                                                                 {QStringLiteral("y"), text.at.y()}}));
        qobject_cast<QQuickItem*>(items.back().get())->setParentItem(&page);
    }
    BareGraph graph;
    graph.setPosition(graphAt);
    graph.setSize(kGraph);
    graph.setParentItem(&page);
    QObject* statusText = items[status].get();
    int next = 0;
    for (auto _ : state) {
        const int at = next++ % kWindows;
        graph.setSamples(windows[at]);
        statusText->setProperty("text", statuses[at]);
        scene.drawFrame();
    }
    page.setParentItem(nullptr);
}
BENCHMARK(BM_HomeGraphFrame_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
