#include "ui/korvel/widgets/hourly_traffic_chart.h"

#include "ui/korvel/korvel_text.h"
#include "ui/korvel/widgets/canvas_text.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvel::ui {
namespace {

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;
constexpr qreal kGap = 2;

// Fixed-point with halves rounded away from zero.
QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::round(value * scale) / scale, 'f', decimals);
}

KorvelTextStyle tickStyle(const KorvelTokens& tokens)
{
    return KorvelText::mono(tokens.inkMuted(), 8, {.letter = 0.08});
}

QList<qint64> toBytes(const QVariantList& values)
{
    QList<qint64> bytes;
    bytes.reserve(values.size());
    for (const QVariant& value : values)
        bytes.append(qint64(std::llround(value.toDouble())));
    return bytes;
}

QVariantList toVariants(const QList<qint64>& bytes)
{
    QVariantList values;
    values.reserve(bytes.size());
    for (qint64 b : bytes)
        values.append(b);
    return values;
}

}  // namespace

ByteSize byteSize(qint64 bytes)
{
    if (bytes < kKiB)
        return {QString::number(bytes), QStringLiteral("B")};
    if (bytes < kMiB)
        return {fixed(double(bytes) / kKiB, 0), QStringLiteral("KB")};
    if (bytes < kGiB)
        return {fixed(double(bytes) / kMiB, 1), QStringLiteral("MB")};
    return {fixed(double(bytes) / kGiB, 2), QStringLiteral("GB")};
}

bool hasHourlyData(const QList<qint64>& up, const QList<qint64>& down)
{
    if (up.isEmpty() || up.size() != down.size())
        return false;
    const auto positive = [](qint64 v) { return v > 0; };
    return std::any_of(up.cbegin(), up.cend(), positive) || std::any_of(down.cbegin(), down.cend(), positive);
}

HourlyBarsLayout hourlyBarsLayout(QSizeF size, const QList<qint64>& up, const QList<qint64>& down)
{
    HourlyBarsLayout layout;
    const qsizetype count = std::min(up.size(), down.size());
    layout.baseline = std::max(size.height() - 13, 0.0);
    if (count == 0)
        return layout;
    qint64 peak = 0;
    for (qsizetype j = 0; j < count; ++j)
        peak = std::max(peak, down[j] + up[j]);
    if (peak <= 0)
        return layout;
    layout.barWidth = std::max((size.width() - (count - 1) * kGap) / count, 1.0);
    for (qsizetype j = 0; j < count; ++j) {
        const qint64 total = down[j] + up[j];
        if (total <= 0) {
            layout.bars.append(std::nullopt);
            continue;
        }
        const qreal x = j * (layout.barWidth + kGap);
        const qreal barHeight = std::max(double(total) / peak * layout.baseline, 1.5);
        const qreal downPart = double(down[j]) / total * barHeight;
        layout.bars.append(HourBar{
            QRectF(QPointF(x, layout.baseline - downPart), QPointF(x + layout.barWidth, layout.baseline)),
            QRectF(QPointF(x, layout.baseline - barHeight), QPointF(x + layout.barWidth, layout.baseline - downPart)),
        });
    }
    return layout;
}

QString hourLabel(const QDateTime& start, int hours)
{
    return start.addSecs(qint64(hours) * 3600).toString(QStringLiteral("HH")) + QStringLiteral(":00");
}

QList<HourTick> hourTicks(const HourlyBarsLayout& layout, qreal width, const QDateTime& start,
                          const QFontMetricsF& metrics)
{
    QList<HourTick> ticks;
    for (int j = 0; j < layout.bars.size() && j <= 18; j += 6) {
        const QString text = hourLabel(start, j);
        const qreal labelWidth = metrics.horizontalAdvance(text);
        const qreal centred = j * (layout.barWidth + kGap) + layout.barWidth / 2 - labelWidth / 2;
        const qreal left = std::max(std::min(centred, width - labelWidth), 0.0);
        ticks.append({text, QPointF(left, layout.baseline + 3)});
    }
    return ticks;
}

void paintHourlyBars(QPainter& painter, QSizeF size, const KorvelTokens& tokens, const QList<qint64>& up,
                     const QList<qint64>& down, const QDateTime& start)
{
    if (std::min(up.size(), down.size()) == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const HourlyBarsLayout layout = hourlyBarsLayout(size, up, down);
    painter.setPen(QPen(withOpacity(tokens.isDark() ? 0xFFFFFFFF : 0xFF0A0A0A, 0.18), 1));
    painter.drawLine(QLineF(0, layout.baseline, size.width(), layout.baseline));
    for (const std::optional<HourBar>& bar : layout.bars) {
        if (!bar)
            continue;
        painter.fillRect(bar->down, QColor::fromRgba(kAccent));
        painter.fillRect(bar->up, tokens.positive());
    }
    if (!layout.bars.isEmpty()) {
        const KorvelTextStyle style = tickStyle(tokens);
        for (const HourTick& tick :
             hourTicks(layout, size.width(), start, QFontMetricsF(style.font, painter.device()))) {
            drawRuns(painter, {{tick.text, style}}, tick.topLeft);
        }
    }
    painter.restore();
}

HourlyBarsPainter::HourlyBarsPainter(QQuickItem* parent) : ThemedPaintedItem(parent) {}

QVariantList HourlyBarsPainter::upHourly() const
{
    return toVariants(m_up);
}

void HourlyBarsPainter::setUpHourly(const QVariantList& bytes)
{
    m_up = toBytes(bytes);
    emit dataChanged();
    update();
}

QVariantList HourlyBarsPainter::downHourly() const
{
    return toVariants(m_down);
}

void HourlyBarsPainter::setDownHourly(const QVariantList& bytes)
{
    m_down = toBytes(bytes);
    emit dataChanged();
    update();
}

void HourlyBarsPainter::setStart(const QDateTime& start)
{
    if (start == m_start && start.timeSpec() == m_start.timeSpec())
        return;
    m_start = start;
    emit dataChanged();
    update();
}

void HourlyBarsPainter::paint(QPainter* painter)
{
    paintHourlyBars(*painter, size(), tokens(), m_up, m_down, m_start);
}

QStringList HourlyBarsPainter::drawnTexts() const
{
    // The labels go under the bars, which show only where some hour has traffic.
    QStringList texts;
    if (!hasData())
        return texts;
    for (int j = 0; j < std::min(m_up.size(), m_down.size()) && j <= 18; j += 6)
        texts.append(hourLabel(m_start, j));
    return texts;
}

void HourlyBarsPainter::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    carryDrawnTexts(*this);
}

qint64 HourlyBarsPainter::total(const QList<qint64>& bytes)
{
    qint64 sum = 0;
    for (qint64 b : bytes)
        sum += b;
    return sum;
}

}  // namespace korvel::ui
