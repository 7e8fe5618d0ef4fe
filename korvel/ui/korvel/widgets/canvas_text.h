#pragma once

#include "ui/korvel/korvel_text.h"

#include <QPointF>
#include <QString>

class QPainter;

namespace korvel::ui {

// One run of single-line text on a canvas, in one style.
struct TextRun {
    QString text;
    KorvelTextStyle style;
};

// The width of `runs` laid out in a row on `painter`'s device.
[[nodiscard]] qreal runsWidth(const QPainter& painter, const QList<TextRun>& runs);
// Draws `runs` in a row on a shared baseline, with the line's top left corner at `topLeft`.
void drawRuns(QPainter& painter, const QList<TextRun>& runs, QPointF topLeft);

}  // namespace korvel::ui
