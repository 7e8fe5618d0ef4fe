#include "ui/korvel/primitives/tag_row.h"

#include "ui/korvel/korvel_sizes.h"
#include "ui/korvel/primitives/painted_card.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

namespace korvel::ui {
namespace {

constexpr qreal kPaddingX = KorvelSizes::kSpaceSm;
constexpr qreal kPaddingY = KorvelSizes::kSpaceXs / 2.0;

}  // namespace

void TagRow::setTags(const QList<Tag>& tags, const QFont& font)
{
    const QFontMetricsF metrics(font);
    m_font = font;
    m_boxHeight = metrics.height() + 2 * kPaddingY;
    m_tags.clear();
    for (const Tag& tag : tags) {
        const QStaticText shape = shapedText(tag.label.toUpper(), font);
        m_tags.append({shape, tag.look, shape.size().width() + 2 * kPaddingX});
    }
}

void TagRow::layout(qreal width, qreal spacing)
{
    QList<qreal> widths;
    m_oneLine = 0;
    for (const Measured& tag : std::as_const(m_tags)) {
        widths.append(tag.width);
        m_oneLine += (widths.size() > 1 ? spacing : 0) + tag.width;
    }
    m_boxes = boxes(widths, m_boxHeight, width > 0 ? width : m_oneLine, spacing);
}

QString TagRow::text() const
{
    QStringList labels;
    for (const Measured& tag : m_tags)
        labels.append(tag.label.text());
    return labels.join(QStringLiteral(", "));
}

QList<QRectF> TagRow::boxes(const QList<qreal>& widths, qreal height, qreal width, qreal spacing)
{
    QList<QRectF> placed;
    qreal x = 0;
    qreal y = 0;
    for (const qreal w : widths) {
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + spacing;
        }
        placed.append(QRectF(x, y, w, height));
        x += w + spacing;
    }
    return placed;
}

void TagRow::paint(QPainter& painter, const KorvelTokens& colours, QPointF origin, qreal width, bool mirrored) const
{
    painter.setFont(m_font);
    for (qsizetype i = 0; i < m_boxes.size() && i < m_tags.size(); ++i) {
        const Measured& tag = m_tags[i];
        QRectF box = m_boxes[i];
        if (mirrored)
            box.moveLeft(width - box.right());
        box.translate(origin);
        if (tag.look == Look::outlined) {
            painter.setPen(QPen(colours.accent(), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            painter.fillRect(box, colours.surfaceAlt());
        }
        painter.setPen(tag.look == Look::outlined    ? colours.accent()
                           : tag.look == Look::muted ? colours.inkMuted()
                                                     : colours.inkSecondary());
        painter.drawStaticText(QPointF(box.x() + kPaddingX, box.y() + kPaddingY), tag.label);
    }
}

}  // namespace korvel::ui
