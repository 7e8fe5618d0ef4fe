#include "features/esim/presentation/esim_usage_sparkline.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace korvel {

QList<QPointF> esimSparklinePoints(const std::vector<double>& series, QSizeF size)
{
    QList<QPointF> points;
    if (series.empty())
        return points;
    const auto [low, high] = std::minmax_element(series.begin(), series.end());
    const double min = *low;
    double range = *high - min;
    if (range < 1e-9)
        range = 1;
    const qsizetype n = qsizetype(series.size());
    const double w = size.width();
    const double h = size.height();
    for (qsizetype i = 0; i < n; ++i) {
        const double x = n == 1 ? w / 2 : double(i) / double(n - 1) * w;
        const double y = h - (series[size_t(i)] - min) / range * (h - 2) - 1;
        points.append({x, y});
    }
    return points;
}

EsimUsageSparkline::EsimUsageSparkline(QQuickItem* parent) : ThemedPaintedItem(parent) {}

QVariantList EsimUsageSparkline::series() const
{
    QVariantList values;
    for (const double value : m_series)
        values.append(value);
    return values;
}

void EsimUsageSparkline::setSeries(const QVariantList& series)
{
    m_series.clear();
    for (const QVariant& value : series)
        m_series.push_back(value.toDouble());
    emit seriesChanged();
    update();
}

void EsimUsageSparkline::paint(QPainter* painter)
{
    const QList<QPointF> points = esimSparklinePoints(m_series, size());
    if (points.isEmpty())
        return;
    const ui::KorvelTokens colours = tokens();
    const double w = width();
    const double h = height();
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath line(points.front());
    for (qsizetype i = 1; i < points.size(); ++i)
        line.lineTo(points[i]);
    QPainterPath fill = line;
    fill.lineTo(w, h);
    fill.lineTo(0, h);
    fill.closeSubpath();
    QColor fillColour = colours.accent();
    fillColour.setAlpha(40);
    painter->fillPath(fill, fillColour);

    QPen pen(colours.accent(), 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->strokePath(line, pen);

    painter->setPen(QPen(colours.hairline(), 0.5));
    painter->drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
}

}  // namespace korvel
