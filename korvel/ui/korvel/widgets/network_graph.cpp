#include "ui/korvel/widgets/network_graph.h"

#include "ui/korvel/widgets/canvas_text.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace korvel::ui {
namespace {

constexpr std::array<double, 10> kScaleSteps{25, 50, 75, 100, 150, 200, 300, 500, 750, 1000};
constexpr qreal kLabelRight = 22;
const QString kDownlink = QStringLiteral("DOWNLINK");
const QString kUplink = QStringLiteral("UPLINK");
const QString kNoSignal = QStringLiteral("NO SIGNAL");
const QString kNoReadout = QStringLiteral("\u2014");

// A readout's value as drawn: the newest sample of the direction, or a dash when not connected.
QString readoutValue(bool connected, const QList<qreal>& samples, const NetworkGraphAnimation& animation)
{
    if (!connected)
        return kNoReadout;
    return formatThroughput(samples.isEmpty() ? 0 : samples.last(), animation.unit());
}

// The canvas greys: white on the dark set, near-black on the light set.
QColor grey(const KorvelTokens& tokens, qreal opacity)
{
    return withOpacity(tokens.isDark() ? 0xFFFFFFFF : 0xFF0A0A0A, opacity);
}

// The small axis labels: JetBrains Mono 8 with 0.64 pixels of letter spacing.
KorvelTextStyle axisStyle(const KorvelTokens& tokens)
{
    return KorvelText::mono(tokens.inkMuted(), 8, {.letter = 0.08});
}

// Draws `runs` with the line's top right corner at `topRight`.
void drawRunsEndingAt(QPainter& painter, const QList<TextRun>& runs, QPointF topRight)
{
    const TextRow row(painter, runs);
    row.draw(painter, {topRight.x() - row.width(), topRight.y()});
}

void dashedHorizontal(QPainter& painter, qreal left, qreal right, qreal y, qreal dash, qreal period)
{
    for (qreal x = left; x < right; x += period)
        painter.drawLine(QLineF(x, y, std::min(x + dash, right), y));
}

qreal seriesHeight(qreal sample, const NetworkGraphAnimation& animation, qreal halfHeight)
{
    const qreal value = std::clamp(sample / animation.unit().divisor, 0.0, animation.shown());
    return value / animation.shown() * halfHeight;
}

// The captions over the readouts: "DOWNLINK" at the left, "UPLINK" at the right.
void paintCaptions(QPainter& painter, QSizeF size, const KorvelTokens& tokens)
{
    const KorvelTextStyle caption = KorvelText::mono(tokens.inkMuted(), 9, {.letter = 0.18});
    drawRuns(painter, {{kDownlink, caption}}, {28, 4});
    const QList<TextRun> upCaption{{kUplink, caption}};
    drawRunsEndingAt(painter, upCaption, {size.width() - 8, 4});
}

// The readout values under the captions, each followed by `unit`: the newest sample of each
// direction, or "—" when not connected.
void paintReadouts(QPainter& painter, QSizeF size, const KorvelTokens& tokens, bool connected, const QList<qreal>& down,
                   const QList<qreal>& up, const NetworkGraphAnimation& animation, const TextRow& unit)
{
    const auto readout = [&](const QList<qreal>& samples, const QColor& color) {
        const KorvelTextOptions value{.letter = 0.04, .weight = 600};
        const QString shown = readoutValue(connected, samples, animation);
        if (!connected)
            return TextRow(painter, {{shown, KorvelText::mono(tokens.inkMuted(), 14, value)}});
        return TextRow(painter, {{shown, KorvelText::mono(color, 14, value)}}).followedBy(unit);
    };
    readout(down, QColor::fromRgba(kAccent)).draw(painter, {28, 17});
    const TextRow upRow = readout(up, tokens.positive());
    upRow.draw(painter, {size.width() - 8 - upRow.width(), 17});
}

void paintGridLines(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens)
{
    const qreal cy = plot.center().y();
    const qreal hh = plot.height() / 2;
    painter.setPen(QPen(grey(tokens, 0.18), 1));
    painter.drawLine(QLineF(plot.left(), cy, plot.right(), cy));
    painter.setPen(QPen(grey(tokens, 0.06), 1));
    for (int i = 1; i <= 4; ++i) {
        const qreal b = i / 4.0 * hh;
        dashedHorizontal(painter, plot.left(), plot.right(), cy - b, 2, 5);
        dashedHorizontal(painter, plot.left(), plot.right(), cy + b, 2, 5);
    }
}

// The scale labels left of the plot, which stand clear of the lines.
void paintGridLabels(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens,
                     const NetworkGraphAnimation& animation)
{
    const qreal cy = plot.center().y();
    const qreal hh = plot.height() / 2;
    const KorvelTextStyle label = axisStyle(tokens);
    for (int i = 0; i <= 4; ++i) {
        const QList<TextRun> runs{{QString::number(gridLabel(animation.shown(), i)), label}};
        drawRunsEndingAt(painter, runs, {kLabelRight, cy - i / 4.0 * hh - 4});
    }
    const QList<TextRun> unit{{QString::fromLatin1(animation.unit().name).toUpper(),
                               KorvelText::mono(tokens.inkMuted(), 7, {.letter = 0.16})}};
    drawRunsEndingAt(painter, unit, {kLabelRight, 28});
}

void paintTimeAxis(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens, int sampleCount)
{
    const KorvelTextStyle label = axisStyle(tokens);
    for (int i = 0; i <= 4; ++i) {
        const qreal x = plot.left() + i / 4.0 * plot.width();
        painter.setPen(QPen(grey(tokens, 0.18), 1));
        painter.drawLine(QLineF(x, plot.bottom(), x, plot.bottom() + 3));
        const TextRow row(painter, {{timeAxisLabel(i, sampleCount), label}});
        const qreal left = i == 0 ? x : (i == 4 ? x - row.width() : x - row.width() / 2);
        row.draw(painter, {left, plot.bottom() + 4});
    }
}

void paintOneSeries(QPainter& painter, const QRectF& plot, const QList<qreal>& samples, bool above, const QColor& color,
                    qreal lineWidth, const NetworkGraphAnimation& animation)
{
    if (samples.isEmpty())
        return;
    const qreal cy = plot.center().y();
    const qreal hh = plot.height() / 2;
    const qreal step = samples.size() == 1 ? 0 : plot.width() / (samples.size() - 1);
    QPainterPath line;
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const qreal h = seriesHeight(samples[i], animation, hh);
        const QPointF p(plot.left() + i * step, above ? cy - h : cy + h);
        if (i == 0)
            line.moveTo(p);
        else
            line.lineTo(p);
    }
    QPainterPath area = line;
    area.lineTo(line.currentPosition().x(), cy);
    area.lineTo(plot.left(), cy);
    area.closeSubpath();
    QLinearGradient fade(0, above ? plot.top() : plot.bottom(), 0, cy);
    fade.setColorAt(0, withOpacity(color, 0.38));
    fade.setColorAt(1, withOpacity(color, 0));
    painter.fillPath(area, fade);
    painter.strokePath(line, QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// The dotted line at the newest samples.
void paintNowLine(QPainter& painter, const QRectF& plot)
{
    painter.setPen(QPen(withOpacity(QColor::fromRgba(kAccent), 0.35), 0.8));
    for (qreal y = plot.top(); y < plot.bottom(); y += 3)
        painter.drawLine(QLineF(plot.right(), y, plot.right(), std::min(y + 1, plot.bottom())));
}

// The pulsing dots at the newest samples.
void paintNowMarkers(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens, const QList<qreal>& down,
                     const QList<qreal>& up, const NetworkGraphAnimation& animation)
{
    const QColor accent = QColor::fromRgba(kAccent);
    const qreal cy = plot.center().y();
    const qreal hh = plot.height() / 2;
    const qreal pulse = std::sin(animation.t() * 3) * 0.4 + 1;
    painter.setPen(Qt::NoPen);
    const QPointF downAt(plot.right(), cy - seriesHeight(down.last(), animation, hh));
    painter.setBrush(withOpacity(accent, 0.3));
    painter.drawEllipse(downAt, 4 * pulse, 4 * pulse);
    painter.setBrush(accent);
    painter.drawEllipse(downAt, 2.6, 2.6);
    const QPointF upAt(plot.right(), cy + seriesHeight(up.last(), animation, hh));
    painter.setBrush(withOpacity(tokens.positive(), 0.25));
    painter.drawEllipse(upAt, 3 * pulse, 3 * pulse);
    painter.setBrush(tokens.positive());
    painter.drawEllipse(upAt, 2.2, 2.2);
    painter.setBrush(Qt::NoBrush);
}

void paintScanlineGlow(QPainter& painter, const QRectF& plot, const NetworkGraphAnimation& animation)
{
    const QColor accent = QColor::fromRgba(kAccent);
    QLinearGradient glow(plot.left(), 0, plot.right(), 0);
    glow.setColorAt(0, withOpacity(accent, 0));
    glow.setColorAt(0.85, withOpacity(accent, 0));
    glow.setColorAt(1, withOpacity(accent, (std::sin(animation.t() * 2) * 0.25 + 0.55) * 0.22));
    // Left of 85 % the glow is clear: fill only the part that shows.
    QRectF lit = plot;
    lit.setLeft(plot.left() + 0.85 * plot.width());
    painter.fillRect(lit, glow);
}

void paintNoSignal(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens,
                   const NetworkGraphAnimation& animation)
{
    const qreal opacity = std::clamp(std::sin(animation.t() * 2.5) * 0.15 + 0.5, 0.0, 1.0);
    const QList<TextRun> runs{
        {kNoSignal, KorvelText::mono(withOpacity(tokens.danger(), opacity), 10, {.letter = 0.24, .weight = 600})}};
    const QFontMetricsF metrics(runs.first().style.font, painter.device());
    const TextRow row(painter, runs);
    row.draw(painter, {plot.center().x() - row.width() / 2, plot.center().y() - metrics.height() / 2});
}

}  // namespace

QList<qreal> toNumbers(const QVariantList& values)
{
    QList<qreal> numbers;
    numbers.reserve(values.size());
    for (const QVariant& value : values)
        numbers.append(value.toDouble());
    return numbers;
}

QVariantList toVariants(const QList<qreal>& values)
{
    QVariantList variants;
    variants.reserve(values.size());
    for (qreal value : values)
        variants.append(value);
    return variants;
}

GraphScale graphScale(const QList<qreal>& down, const QList<qreal>& up)
{
    qreal peak = 0;
    for (const QList<qreal>* samples : {&down, &up}) {
        for (qreal sample : *samples)
            peak = std::max(peak, sample);
    }
    const ThroughputUnit unit =
        peak >= 1000000 ? kMegabytesPerSecond : (peak >= 1000 ? kKilobytesPerSecond : kBytesPerSecond);
    const double v = peak / unit.divisor * 1.15;
    if (std::isnan(v))
        return {unit, 25};
    for (double step : kScaleSteps) {
        if (step >= v)
            return {unit, step};
    }
    return {unit, std::ceil(v / 100) * 100};
}

double easeScale(double shown, double target)
{
    const double diff = target - shown;
    return std::abs(diff) >= 0.1 ? shown + diff * 0.12 : target;
}

QString formatThroughput(double bytesPerSecond, const ThroughputUnit& unit)
{
    const double v = bytesPerSecond / unit.divisor;
    return QString::number(v, 'f', v < 100 ? 1 : 0);
}

int gridLabel(double shown, int i)
{
    return int(std::round(shown * i / 4));
}

QString timeAxisLabel(int i, int sampleCount)
{
    // No samples reads as one: every tick is "now" rather than "--1s".
    const int span = std::max(sampleCount - 1, 0);
    const int k = int(std::round((1 - i / 4.0) * span));
    return k == 0 ? QStringLiteral("now") : QStringLiteral("-%1s").arg(k);
}

QRectF graphPlot(QSizeF size)
{
    return QRectF(QPointF(28, 40), QPointF(size.width() - 8, size.height() - 16));
}

void NetworkGraphAnimation::retarget(const QList<qreal>& down, const QList<qreal>& up)
{
    const GraphScale scale = graphScale(down, up);
    m_unit = scale.unit;
    m_target = scale.target;
}

void NetworkGraphAnimation::tick(double elapsedSeconds)
{
    m_shown = easeScale(m_shown, m_target);
    m_t = elapsedSeconds;
}

namespace {

// What changes only with the colour set or the number of samples: the captions, the plot's
// ground, its grid lines and its time axis.
void paintGround(QPainter& painter, QSizeF size, const KorvelTokens& tokens, int sampleCount)
{
    const QRectF plot = graphPlot(size);
    paintCaptions(painter, size, tokens);
    painter.fillRect(plot, grey(tokens, 0.015));
    paintGridLines(painter, plot, tokens);
    paintTimeAxis(painter, plot, tokens, sampleCount);
}

// What changes with the samples or the shown scale: the series and the line at the newest
// samples, or the disconnected baseline.
void paintSeries(QPainter& painter, const QRectF& plot, const KorvelTokens& tokens, bool connected,
                 const QList<qreal>& down, const QList<qreal>& up, const NetworkGraphAnimation& animation)
{
    if (!connected) {
        painter.setPen(QPen(withOpacity(tokens.danger(), 0.5), 1.2));
        dashedHorizontal(painter, plot.left(), plot.right(), plot.bottom() - 1, 3, 7);
        return;
    }
    painter.save();
    painter.setClipRect(plot);
    paintOneSeries(painter, plot, up, false, tokens.positive(), 1.5, animation);
    paintOneSeries(painter, plot, down, true, QColor::fromRgba(kAccent), 1.8, animation);
    painter.restore();
    if (!down.isEmpty() && !up.isEmpty())
        paintNowLine(painter, plot);
}

// Copies `from` into `to`, into the pixels `to` has when they fit.
void copyImage(QImage& to, const QImage& from)
{
    if (to.size() != from.size() || to.format() != from.format() || !to.isDetached()) {
        to = from.copy();
        return;
    }
    to.setDevicePixelRatio(from.devicePixelRatio());
    std::copy_n(from.constBits(), from.sizeInBytes(), to.bits());
}

// Makes `image` transparent `pixels` at `scale`, in the pixels it has when they fit.
void clearImage(QImage& image, QSize pixels, qreal scale)
{
    if (image.size() != pixels || !image.isDetached())
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
}

template<typename Draw>
void drawOn(QImage& image, Draw&& draw)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
}

}  // namespace

template<typename Key>
template<typename Draw>
bool GraphLayer<Key>::update(const Key& key, const QImage& under, bool underChanged, Draw&& draw)
{
    if (!underChanged && m_key == key)
        return false;
    copyImage(m_image, under);
    drawOn(m_image, std::forward<Draw>(draw));
    m_key = key;
    return true;
}

template<typename Key>
template<typename Draw>
bool GraphLayer<Key>::updateOnClear(const Key& key, QSize pixels, qreal scale, Draw&& draw)
{
    if (m_key == key)
        return false;
    clearImage(m_image, pixels, scale);
    drawOn(m_image, std::forward<Draw>(draw));
    m_key = key;
    return true;
}

const TextRow& NetworkGraphPainter::unitRow(const QPainter& painter, const KorvelTokens& tokens,
                                            const NetworkGraphAnimation& animation, qreal scale)
{
    const Unit key{animation.unit().divisor, tokens.mode(), scale};
    if (!m_unit || m_unit->first != key) {
        const QList<TextRun> runs{{u' ' + QString::fromLatin1(animation.unit().name),
                                   KorvelText::mono(tokens.inkMuted(), 9, {.letter = 0.1})}};
        m_unit.emplace(key, TextRow(painter, runs));
    }
    return m_unit->second;
}

void NetworkGraphPainter::paint(QPainter& painter, QSizeF size, const KorvelTokens& tokens, bool connected,
                                const QList<qreal>& down, const QList<qreal>& up,
                                const NetworkGraphAnimation& animation)
{
    // The layers are drawn at the painter's own pixel density, so that reusing them is exact.
    const qreal scale = painter.deviceTransform().m11();
    const QRectF plot = graphPlot(size);
    const double divisor = animation.unit().divisor;
    const int sampleCount = int(std::max(down.size(), up.size()));
    const Ground ground{size, (size * scale).toSize(), tokens.mode(), sampleCount};
    Labels labels{{}, divisor};
    for (int i = 0; i <= 4; ++i)
        labels.grid[i] = gridLabel(animation.shown(), i);
    const Frame frame{ground, labels, {connected, down, up, animation.shown(), divisor}};
    const auto drawGround = [&](QPainter& on) { paintGround(on, size, tokens, sampleCount); };
    const auto drawLabels = [&](QPainter& on) { paintGridLabels(on, plot, tokens, animation); };
    const auto drawSamples = [&](QPainter& on) {
        paintReadouts(on, size, tokens, connected, down, up, animation, unitRow(on, tokens, animation, scale));
        paintSeries(on, plot, tokens, connected, down, up, animation);
    };
    if (!m_samples.drawn()) {
        // Each part starts from the painter's first state, as it does on a layer of its own.
        m_samples.updateOnClear(frame, ground.pixels, scale, [&](QPainter& on) {
            const auto part = [&on](const auto& draw) {
                on.save();
                draw(on);
                on.restore();
            };
            part(drawGround);
            part(drawLabels);
            part(drawSamples);
        });
    } else if (!m_samples.drawnFor(frame)) {
        const bool groundChanged = m_ground.updateOnClear(ground, ground.pixels, scale, drawGround);
        m_labels.update(labels, m_ground.image(), groundChanged, drawLabels);
        m_samples.update(frame, m_labels.image(), true, drawSamples);
    }

    painter.save();
    // The layers are drawn pixel for pixel: without smoothing, the raster engine blends them in one
    // pass rather than span by span.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPointF(0, 0), m_samples.image());
    painter.setRenderHint(QPainter::Antialiasing);
    if (!connected) {
        paintNoSignal(painter, plot, tokens, animation);
    } else {
        if (!down.isEmpty() && !up.isEmpty())
            paintNowMarkers(painter, plot, tokens, down, up, animation);
        paintScanlineGlow(painter, plot, animation);
    }
    painter.restore();
}

TunnelHeroPainter::TunnelHeroPainter(QQuickItem* parent) : ThemedPaintedItem(parent), m_clock(&Clock::system())
{
    m_animation.retarget(m_down, m_up);
}

void TunnelHeroPainter::setClock(Clock& clock)
{
    m_clock = &clock;
    m_idleFrames.reset();
    repace();
}

void TunnelHeroPainter::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    m_connected = connected;
    emit connectedChanged();
    changed();
}

void TunnelHeroPainter::setTicking(bool ticking)
{
    if (ticking == m_ticking)
        return;
    m_ticking = ticking;
    emit tickingChanged();
    repace();
}

void TunnelHeroPainter::setDownSamples(const QList<qreal>& samples)
{
    m_down = samples;
    emit downSamplesChanged();
    changed();
}

void TunnelHeroPainter::setUpSamples(const QList<qreal>& samples)
{
    m_up = samples;
    emit upSamplesChanged();
    changed();
}

QVariantList TunnelHeroPainter::downSampleList() const
{
    return toVariants(m_down);
}

void TunnelHeroPainter::setDownSampleList(const QVariantList& samples)
{
    setDownSamples(toNumbers(samples));
}

QVariantList TunnelHeroPainter::upSampleList() const
{
    return toVariants(m_up);
}

void TunnelHeroPainter::setUpSampleList(const QVariantList& samples)
{
    setUpSamples(toNumbers(samples));
}

void TunnelHeroPainter::advance(qreal seconds)
{
    m_shownSeconds += seconds;
    m_animation.tick(m_shownSeconds);
    update();
    repace();
}

void TunnelHeroPainter::paint(QPainter* painter)
{
    m_painter.paint(*painter, size(), tokens(), m_connected, m_down, m_up, m_animation);
}

QStringList TunnelHeroPainter::drawnTexts() const
{
    const auto readout = [this](const QList<qreal>& samples) {
        const QString value = readoutValue(m_connected, samples, m_animation);
        return m_connected ? value + u' ' + QString::fromLatin1(m_animation.unit().name) : value;
    };
    QStringList texts{kDownlink, readout(m_down), kUplink, readout(m_up)};
    if (!m_connected)
        texts.append(kNoSignal);
    return texts;
}

// Each caption with its figure, as a sighted user reads them.
QString TunnelHeroPainter::spokenText() const
{
    const QStringList texts = drawnTexts();
    QString spoken = texts[0] + u' ' + texts[1] + QStringLiteral(", ") + texts[2] + u' ' + texts[3];
    if (!m_connected)
        spoken += QStringLiteral(", ") + kNoSignal;
    return spoken;
}

void TunnelHeroPainter::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    carryDrawnTexts(*this);
}

void TunnelHeroPainter::changed()
{
    m_animation.retarget(m_down, m_up);
    update();
    repace();
    emit drawnTextsChanged();
}

void TunnelHeroPainter::repace()
{
    if (const bool everyFrame = m_animation.movesEveryFrame(m_connected); everyFrame != m_everyFrame) {
        m_everyFrame = everyFrame;
        emit everyFrameChanged();
    }
    if (!m_ticking || m_everyFrame) {
        m_idleFrames.reset();
        return;
    }
    if (m_idleFrames)
        return;
    m_lastIdleFrame = m_clock->now();
    m_idleFrames = m_clock->periodic(NetworkGraphAnimation::kIdleFrame, [this] {
        const TimePoint now = m_clock->now();
        const std::chrono::duration<double> since = now - m_lastIdleFrame;
        m_lastIdleFrame = now;
        advance(since.count());
    });
}

}  // namespace korvel::ui
