#include "ui/korvel/widgets/canvas_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace korvel::ui {

qreal runsWidth(const QPainter& painter, const QList<TextRun>& runs)
{
    qreal width = 0;
    for (const TextRun& run : runs)
        width += QFontMetricsF(run.style.font, painter.device()).horizontalAdvance(run.text);
    return width;
}

void drawRuns(QPainter& painter, const QList<TextRun>& runs, QPointF topLeft)
{
    qreal ascent = 0;
    for (const TextRun& run : runs)
        ascent = std::max(ascent, QFontMetricsF(run.style.font, painter.device()).ascent());
    qreal x = topLeft.x();
    for (const TextRun& run : runs) {
        painter.setFont(run.style.font);
        painter.setPen(run.style.color);
        painter.drawText(QPointF(x, topLeft.y() + ascent), run.text);
        x += QFontMetricsF(run.style.font, painter.device()).horizontalAdvance(run.text);
    }
}

}  // namespace korvel::ui
