#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace korvel::ui {

// For list rows that draw their card and texts themselves, in one item rather than one per piece.

// `text` as plain text shaped in `font`, once for the run: drawing it shapes nothing again.
[[nodiscard]] QStaticText shapedText(const QString& text, const QFont& font);

// A shaped line and its box in left-to-right coordinates.
struct ShapedLine {
    QStaticText text;
    QRectF box;

    // Draws the text at the leading edge of its box; mirrored, the box is mirrored in an item
    // `width` wide and the text sits at its right edge.
    void draw(QPainter& painter, const QFont& font, const QColor& colour, qreal width, bool mirrored) const;
};

// A label's line: `text` shaped, cut with an ellipsis to `width` (when there is one), in a box of
// the label's whole-pixel size, as a label of the same font would lay it out.
[[nodiscard]] ShapedLine shapedLine(const QString& text, const QFont& font, qreal width = -1);

// The card's border, `thickness` pixels wide inside its edges, as four strips: a stroked outline
// costs far more per card.
void paintCardBorder(QPainter& painter, const QSizeF& size, const QColor& colour, qreal thickness = 1);

// The hairline of a card as it shows on the page. The hairline is translucent and a drawn card
// paints its border over its own opaque surface, so it is laid over the page's background first,
// as a card of plain items shows it.
[[nodiscard]] QColor cardHairline(const KorvelTokens& tokens);

}  // namespace korvel::ui
