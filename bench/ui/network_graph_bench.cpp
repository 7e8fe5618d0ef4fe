#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/widgets/network_graph.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using korvel::ui::KorvelTokens;
using korvel::ui::NetworkGraphAnimation;

constexpr int kWidth = 360;
constexpr int kHeight = 160;
// The VPN home's full history: 40 one-second samples per direction.
constexpr int kSamples = 40;

QList<qreal> history(qreal level)
{
    QList<qreal> samples;
    for (int i = 0; i < kSamples; ++i)
        samples.append(level * (1 + 0.3 * std::sin(i * 0.7)));
    return samples;
}

// One displayed frame of the connected graph: the easing step and the whole painting.
void BM_NetworkGraphFrame(benchmark::State& state)
{
    const QList<qreal> down = history(80000);
    const QList<qreal> up = history(15000);
    NetworkGraphAnimation animation;
    animation.retarget(down, up);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    korvel::ui::NetworkGraphPainter graph;
    double t = 0;
    for (auto _ : state) {
        t += 1.0 / 60;
        animation.tick(t);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        graph.paint(painter, QSizeF(kWidth, kHeight), KorvelTokens::dark(), true, down, up, animation);
    }
}
BENCHMARK(BM_NetworkGraphFrame);

// The floor: the same number of points drawn as bare antialiased polylines.
void BM_NetworkGraphFrame_Floor(benchmark::State& state)
{
    QPolygonF downLine;
    QPolygonF upLine;
    const QList<qreal> down = history(80000);
    const QList<qreal> up = history(15000);
    for (int i = 0; i < kSamples; ++i) {
        const qreal x = 28 + i * (kWidth - 36.0) / (kSamples - 1);
        downLine.append({x, 92 - down[i] / 150000 * 52});
        upLine.append({x, 92 + up[i] / 150000 * 52});
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const QPen pen(QColor::fromRgba(korvel::ui::kAccent), 1.8);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawPolyline(downLine);
        painter.drawPolyline(upLine);
    }
}
BENCHMARK(BM_NetworkGraphFrame_Floor);

}  // namespace
