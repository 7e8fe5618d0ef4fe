#include "ui/korvel/primitives/painted_card.h"

#include <QPainter>

namespace korvel::ui {

QStaticText shapedText(const QString& text, const QFont& font)
{
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    return shaped;
}

void ShapedLine::draw(QPainter& painter, const QFont& font, const QColor& colour, qreal width, bool mirrored) const
{
    if (text.text().isEmpty())
        return;
    QRectF placed = box;
    if (mirrored)
        placed.moveLeft(width - box.right());
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawStaticText(QPointF(mirrored ? placed.right() - text.size().width() : placed.left(), placed.top()),
                           text);
}

void paintCardBorder(QPainter& painter, const QSizeF& size, const QColor& colour)
{
    const qreal w = size.width();
    const qreal h = size.height();
    for (const QRectF& edge :
         {QRectF(0, 0, w, 1), QRectF(0, h - 1, w, 1), QRectF(0, 1, 1, h - 2), QRectF(w - 1, 1, 1, h - 2)})
        painter.fillRect(edge, colour);
}

}  // namespace korvel::ui
