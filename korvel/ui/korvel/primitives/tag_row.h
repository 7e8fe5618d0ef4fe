#pragma once

#include "ui/korvel/korvel_tokens.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace korvel::ui {

// A row of small labels in capitals, each in its own box, wrapping to further lines when the
// width runs out: the badges of list rows. Items that show tags measure, lay out and draw them
// through it, so a list draws tags on every row without an item per tag.
class TagRow final {
public:
    enum class Look {
        filled,    // surfaceAlt box, inkSecondary text
        muted,     // surfaceAlt box, inkMuted text
        outlined,  // accent border and text, no fill
    };
    struct Tag {
        QString label;
        Look look = Look::filled;
    };

    // Measures `tags` in `font`; lay them out again afterwards.
    void setTags(const QList<Tag>& tags, const QFont& font);
    // Places the boxes in `width`; before there is a width, on one line.
    void layout(qreal width, qreal spacing);

    // The width of all tags on one line and the height of the laid-out lines.
    [[nodiscard]] qreal oneLineWidth() const { return m_oneLine; }
    [[nodiscard]] qreal height() const { return m_boxes.isEmpty() ? 0 : m_boxes.constLast().bottom(); }
    // The labels as one text, for assistive technologies and tests.
    [[nodiscard]] QString text() const;

    // Draws the laid-out tags with `origin` as the top-left corner of a row `width` wide;
    // mirrored, the lines start at its right edge.
    void paint(QPainter& painter, const KorvelTokens& colours, QPointF origin, qreal width, bool mirrored) const;

    // Where each tag's box goes in `width`: one after another, a new line when the next does
    // not fit (a tag wider than the whole width takes a line of its own).
    [[nodiscard]] static QList<QRectF> boxes(const QList<qreal>& widths, qreal height, qreal width, qreal spacing);

private:
    struct Measured {
        QStaticText label;
        Look look = Look::filled;
        qreal width = 0;
    };

    QList<Measured> m_tags;
    QFont m_font;
    qreal m_oneLine = 0;
    qreal m_boxHeight = 0;
    QList<QRectF> m_boxes;
};

}  // namespace korvel::ui
