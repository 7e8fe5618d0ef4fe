#include "ui/korvel/widgets/canvas_text.h"

#include <QPainter>

namespace korvel::ui {

TextRow::TextRow(const QPainter& painter, const QList<TextRun>& runs)
{
    m_runs.reserve(runs.size());
    for (const TextRun& run : runs) {
        auto layout = std::make_shared<QTextLayout>(run.text, run.style.font, painter.device());
        // Keeps the glyphs shaped for the width for the drawing.
        layout->setCacheEnabled(true);
        layout->beginLayout();
        const QTextLine line = layout->createLine();
        layout->endLayout();
        m_width += line.horizontalAdvance();
        m_ascent = std::max(m_ascent, line.ascent());
        m_runs.push_back({std::move(layout), run.style.color, line.ascent()});
    }
}

TextRow TextRow::followedBy(const TextRow& next) const
{
    TextRow row = *this;
    row.m_runs.insert(row.m_runs.end(), next.m_runs.begin(), next.m_runs.end());
    row.m_width += next.m_width;
    row.m_ascent = std::max(m_ascent, next.m_ascent);
    return row;
}

void TextRow::draw(QPainter& painter, QPointF topLeft) const
{
    qreal x = topLeft.x();
    for (const Laid& run : m_runs) {
        painter.setPen(run.color);
        // Each run's line sits with its own ascent above the shared baseline.
        run.layout->draw(&painter, {x, topLeft.y() + m_ascent - run.ascent});
        x += run.layout->lineAt(0).horizontalAdvance();
    }
}

void drawRuns(QPainter& painter, const QList<TextRun>& runs, QPointF topLeft)
{
    TextRow(painter, runs).draw(painter, topLeft);
}

}  // namespace korvel::ui
