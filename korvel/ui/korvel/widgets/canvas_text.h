#pragma once

#include "ui/korvel/korvel_text.h"

#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace korvel::ui {

// One run of single-line text on a canvas, in one style.
struct TextRun {
    QString text;
    KorvelTextStyle style;
};

// `runs` laid out once in a row on `painter`'s device, on a shared baseline: shaping is most of
// what drawing a short text costs, so a row measured and then drawn shapes each run once.
class TextRow final {
public:
    TextRow(const QPainter& painter, const QList<TextRun>& runs);

    [[nodiscard]] qreal width() const { return m_width; }
    // This row with `next` after it on the shared baseline; both rows' runs are kept as laid out.
    [[nodiscard]] TextRow followedBy(const TextRow& next) const;
    // Draws the row with its top left corner at `topLeft`.
    void draw(QPainter& painter, QPointF topLeft) const;

private:
    TextRow() = default;

    struct Laid {
        std::shared_ptr<const QTextLayout> layout;
        QColor color;
        qreal ascent;
    };

    std::vector<Laid> m_runs;
    qreal m_width = 0;
    qreal m_ascent = 0;
};

// Draws `runs` in a row on a shared baseline, with the line's top left corner at `topLeft`.
void drawRuns(QPainter& painter, const QList<TextRun>& runs, QPointF topLeft);

}  // namespace korvel::ui
