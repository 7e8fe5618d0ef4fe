#pragma once

#include "ui/korvel/korvel_tokens.h"
#include "ui/korvel/primitives/drawn_texts.h"
#include "ui/korvel/themed_painted_item.h"
#include "ui/korvel/widgets/canvas_text.h"
#include "util/clock.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>
#include <optional>
#include <utility>

class QPainter;

namespace korvel::ui {

// Numbers handed over from QML as a list of variants.
[[nodiscard]] QList<qreal> toNumbers(const QVariantList& values);
[[nodiscard]] QVariantList toVariants(const QList<qreal>& values);

// A display unit of throughput; decimal (powers of 1000).
struct ThroughputUnit {
    const char* name;
    double divisor;

    friend bool operator==(const ThroughputUnit& a, const ThroughputUnit& b) { return a.divisor == b.divisor; }
};
inline constexpr ThroughputUnit kBytesPerSecond{"B/s", 1};
inline constexpr ThroughputUnit kKilobytesPerSecond{"KB/s", 1000};
inline constexpr ThroughputUnit kMegabytesPerSecond{"MB/s", 1000000};

// The unit and the scale that the graph eases towards for the given samples (bytes per second).
struct GraphScale {
    ThroughputUnit unit;
    double target;
};
[[nodiscard]] GraphScale graphScale(const QList<qreal>& down, const QList<qreal>& up);

// One frame's easing step of the shown scale towards its target: 12 % of the gap, and the target
// itself once the gap is below 0.1.
[[nodiscard]] double easeScale(double shown, double target);

// A readout value in `unit`: one decimal below 100, none from 100 on.
[[nodiscard]] QString formatThroughput(double bytesPerSecond, const ThroughputUnit& unit);
// The scale label of grid line `i` (0 to 4): a quarter step of the shown scale, rounded.
[[nodiscard]] int gridLabel(double shown, int i);
// The time-axis label of tick `i` (0 to 4) over `sampleCount` one-second samples: "-39s" … "now".
[[nodiscard]] QString timeAxisLabel(int i, int sampleCount);
// The plot area of a graph of `size`.
[[nodiscard]] QRectF graphPlot(QSizeF size);

// The animated side of the graph: the shown scale easing towards the target, and the time that
// drives the pulses.
class NetworkGraphAnimation {
public:
    void retarget(const QList<qreal>& down, const QList<qreal>& up);
    void tick(double elapsedSeconds);

    // Whether the graph changes on every displayed frame: connected (the samples, markers and
    // glow move) or while the scale eases. Otherwise only the "NO SIGNAL" pulse moves, by under
    // 0.02 of opacity in kIdleFrame, which is as often as it needs a frame.
    [[nodiscard]] bool movesEveryFrame(bool connected) const { return connected || m_shown != m_target; }
    static constexpr Duration kIdleFrame{50};

    [[nodiscard]] double t() const { return m_t; }
    [[nodiscard]] double shown() const { return m_shown; }
    [[nodiscard]] double target() const { return m_target; }
    [[nodiscard]] const ThroughputUnit& unit() const { return m_unit; }

private:
    double m_t = 0;
    double m_shown = 25;
    double m_target = 25;
    ThroughputUnit m_unit = kBytesPerSecond;
};

// One image of part of the graph, drawn anew only when what it shows changes: over a copy of the
// layer under it, so that a change below draws this one anew as well.
template<typename Key>
class GraphLayer {
public:
    // Draws the layer with `draw` over `under` when `key` differs from the last one or `underChanged`;
    // says whether it did.
    template<typename Draw>
    bool update(const Key& key, const QImage& under, bool underChanged, Draw&& draw);
    // Draws the layer with `draw` on transparent `pixels` at `scale` when `key` differs from the
    // last one; says whether it did.
    template<typename Draw>
    bool updateOnClear(const Key& key, QSize pixels, qreal scale, Draw&& draw);
    [[nodiscard]] bool drawn() const { return m_key.has_value(); }
    [[nodiscard]] bool drawnFor(const Key& key) const { return m_key == key; }
    [[nodiscard]] const QImage& image() const { return m_image; }

private:
    std::optional<Key> m_key;
    QImage m_image;
};

// Paints frames of the live throughput graph into a `size` area at the painter's origin. A
// connected graph repaints on every displayed frame, but most of it changes less often: the
// captions, ground, grid lines and time axis only with the colour set or the number of samples,
// the scale labels with the shown scale, and the readouts and series with the samples or the
// scale. Each of these is a layer drawn over a copy of the one before and reused while it stays
// the same, so a frame in which only the pulse moves draws the top layer, the now markers and the
// glow. The first frame draws every part straight into the top layer: the layers under it pay off
// only from the frames after it, and making them first would have the first frame fill and copy
// three more images.
class NetworkGraphPainter final {
public:
    void paint(QPainter& painter, QSizeF size, const KorvelTokens& tokens, bool connected, const QList<qreal>& down,
               const QList<qreal>& up, const NetworkGraphAnimation& animation);

private:
    struct Ground {
        QSizeF size;
        QSize pixels;
        KorvelMode mode;
        int sampleCount;

        friend bool operator==(const Ground&, const Ground&) = default;
    };
    struct Labels {
        std::array<int, 5> grid;
        double divisor;

        friend bool operator==(const Labels&, const Labels&) = default;
    };
    struct Samples {
        bool connected;
        QList<qreal> down;
        QList<qreal> up;
        double shown;
        double divisor;

        friend bool operator==(const Samples&, const Samples&) = default;
    };

    // The readouts' unit: laid out once for each unit, colour set and pixel density rather than
    // with every new sample, as shaping is most of what drawing the readouts costs.
    struct Unit {
        double divisor;
        KorvelMode mode;
        qreal scale;

        friend bool operator==(const Unit&, const Unit&) = default;
    };

    const TextRow& unitRow(const QPainter& painter, const KorvelTokens& tokens, const NetworkGraphAnimation& animation,
                           qreal scale);

    // What the top layer shows: its own part and the layers under it.
    struct Frame {
        Ground ground;
        Labels labels;
        Samples samples;

        friend bool operator==(const Frame&, const Frame&) = default;
    };

    GraphLayer<Ground> m_ground;
    GraphLayer<Labels> m_labels;
    GraphLayer<Frame> m_samples;
    std::optional<std::pair<Unit, TextRow>> m_unit;
};

// The painter of KorvelNetworkGraph: draws the samples it is given and moves while `ticking` (the
// graph is on screen): by `advance`, which the graph calls once per displayed frame while
// `everyFrame`, and otherwise by itself every kIdleFrame on its clock, so that a graph with
// nothing but the pulse to move does not keep its window drawing every frame.
// Not final: QML derives from the types it creates.
// The base is spelled in full: Qt 6.4's type registrar links a QML type to its base only by the
// base's qualified name.
class TunnelHeroPainter : public korvel::ui::ThemedPaintedItem, public DrawsTexts {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(TunnelHeroPainter)
    Q_PROPERTY(bool connected READ connected WRITE setConnected NOTIFY connectedChanged)
    // Bytes per second, oldest first. Lists of numbers, as QML hands them over.
    Q_PROPERTY(QVariantList downSamples READ downSampleList WRITE setDownSampleList NOTIFY downSamplesChanged)
    Q_PROPERTY(QVariantList upSamples READ upSampleList WRITE setUpSampleList NOTIFY upSamplesChanged)
    // Whether the graph moves: it is on screen.
    Q_PROPERTY(bool ticking READ ticking WRITE setTicking NOTIFY tickingChanged)
    // Whether it moves on every displayed frame rather than on its idle frames.
    Q_PROPERTY(bool everyFrame READ everyFrame NOTIFY everyFrameChanged)
    // The captions and readouts as drawn (the axes' figures are marks of the scale, not read).
    Q_PROPERTY(QStringList drawnTexts READ drawnTexts NOTIFY drawnTextsChanged)

public:
    explicit TunnelHeroPainter(QQuickItem* parent = nullptr);

    // The clock of the idle frames; the system clock unless set.
    void setClock(Clock& clock);

    [[nodiscard]] bool connected() const { return m_connected; }
    void setConnected(bool connected);
    [[nodiscard]] const QList<qreal>& downSamples() const { return m_down; }
    void setDownSamples(const QList<qreal>& samples);
    [[nodiscard]] const QList<qreal>& upSamples() const { return m_up; }
    void setUpSamples(const QList<qreal>& samples);
    [[nodiscard]] QVariantList downSampleList() const;
    void setDownSampleList(const QVariantList& samples);
    [[nodiscard]] QVariantList upSampleList() const;
    void setUpSampleList(const QVariantList& samples);
    [[nodiscard]] bool ticking() const { return m_ticking; }
    void setTicking(bool ticking);
    [[nodiscard]] bool everyFrame() const { return m_everyFrame; }
    [[nodiscard]] const NetworkGraphAnimation& animation() const { return m_animation; }

    // One frame, `seconds` after the one before.
    Q_INVOKABLE void advance(qreal seconds);

    void paint(QPainter* painter) override;
    [[nodiscard]] QStringList drawnTexts() const override;
    [[nodiscard]] QString spokenText() const override;

signals:
    void connectedChanged();
    void downSamplesChanged();
    void upSamplesChanged();
    void tickingChanged();
    void everyFrameChanged();
    void drawnTextsChanged();

protected:
    void componentComplete() override;

private:
    void changed();
    // Follows what the graph now moves with: every displayed frame, or the idle frames (started or
    // stopped here), or nothing while it is not ticking.
    void repace();

    Clock* m_clock;
    std::unique_ptr<TimerHandle> m_idleFrames;
    TimePoint m_lastIdleFrame;
    bool m_ticking = false;
    bool m_everyFrame = false;
    // The time the graph has been on screen, which drives its pulses.
    double m_shownSeconds = 0;
    bool m_connected = false;
    QList<qreal> m_down;
    QList<qreal> m_up;
    NetworkGraphAnimation m_animation;
    NetworkGraphPainter m_painter;
};

}  // namespace korvel::ui
