/*
 * Turns a list of tag maps into measured labels, places their boxes in lines and paints them. New
 * tags or a new font run measure(), which ends in relayout(); a new spacing or width needs only
 * relayout(), and mirroring only a repaint. m_measured and m_boxes run in parallel, so a tag and
 * its box share an index.
 */
#include "ui/korvel/primitives/korvel_tags.h"

#include "ui/korvel/korvel_sizes.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

namespace korvel::ui {
namespace {

constexpr qreal kPaddingX = KorvelSizes::kSpaceSm;
constexpr qreal kPaddingY = KorvelSizes::kSpaceXs / 2.0;

}  // namespace

KorvelTags::KorvelTags(QQuickItem* parent) : ThemedPaintedItem(parent) {}

// Made from QML, the tags and the font arrive one after the other: they are measured once, when
// both are in.
void KorvelTags::componentComplete()
{
    ThemedPaintedItem::componentComplete();
    measure();
}

void KorvelTags::setTags(const QVariantList& tags)
{
    if (tags == m_tags)
        return;
    m_tags = tags;
    if (isComponentComplete())
        measure();
    // Sent after measuring, because text() reads the measured labels and shares this signal.
    emit tagsChanged();
}

void KorvelTags::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    if (isComponentComplete())
        measure();
    emit fontChanged();
}

void KorvelTags::setSpacing(qreal spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    relayout();
    emit spacingChanged();
}

void KorvelTags::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    // The boxes are kept left to right and flipped while painting, so the layout stands.
    update();
    emit mirroredChanged();
}

QString KorvelTags::text() const
{
    QStringList labels;
    for (const Tag& tag : m_measured)
        labels.append(tag.label);
    return labels.join(QStringLiteral(", "));
}

QList<QRectF> KorvelTags::boxes(const QList<qreal>& widths, qreal height, qreal width, qreal spacing)
{
    QList<QRectF> placed;
    qreal x = 0;
    qreal y = 0;
    for (const qreal w : widths) {
        // The test on x keeps a tag that is too wide from leaving an empty line before it. With
        // widths 40, 50 and 30, spacing 4, height 16 and width 100, the first two start at 0 and
        // 44; the third would end at 128, so it goes to (0, 20).
        if (x > 0 && x + w > width) {
            x = 0;
            y += height + spacing;
        }
        placed.append(QRectF(x, y, w, height));
        x += w + spacing;
    }
    return placed;
}

void KorvelTags::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    ThemedPaintedItem::geometryChange(newGeometry, oldGeometry);
    // The implicit height is a result of relayout(), so a change of height alone asks for nothing.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void KorvelTags::measure()
{
    // A list shows the same few tags row after row: each is measured once per font.
    static QHash<QString, qreal> advances;
    const QFontMetricsF metrics(m_font);
    // The advance depends on font and label, so both make up the key, parted by a line break.
    const QString fontKey = m_font.key() + QLatin1Char('\n');
    m_boxHeight = metrics.height() + 2 * kPaddingY;
    m_ascent = metrics.ascent();
    m_measured.clear();
    for (const QVariant& entry : std::as_const(m_tags)) {
        const QVariantMap tag = entry.toMap();
        // Put in capitals before measuring, so the width belongs to the text that is drawn.
        const QString label = tag.value(QStringLiteral("label")).toString().toUpper();
        const QString key = fontKey + label;
        auto advance = advances.constFind(key);
        if (advance == advances.cend())
            advance = advances.insert(key, metrics.horizontalAdvance(label));
        m_measured.append({label, tag.value(QStringLiteral("look")).toString(), *advance + 2 * kPaddingX});
    }
    relayout();
}

void KorvelTags::relayout()
{
    QList<qreal> widths;
    qreal oneLine = 0;
    for (const Tag& tag : std::as_const(m_measured)) {
        widths.append(tag.width);
        // Spacing is counted before every tag but the first: 40, 50 and 30 with spacing 4 make
        // 128.
        oneLine += (widths.size() > 1 ? m_spacing : 0) + tag.width;
    }
    // Before it has a width the row is laid out on one line.
    m_boxes = boxes(widths, m_boxHeight, width() > 0 ? width() : oneLine, m_spacing);
    // With no explicit width this resizes the item and can run relayout() again through
    // geometryChange(). The height below is read from m_boxes afterwards, so it follows the latest
    // layout.
    setImplicitWidth(oneLine);
    setImplicitHeight(m_boxes.isEmpty() ? 0 : m_boxes.constLast().bottom());
    update();
}

void KorvelTags::paint(QPainter* painter)
{
    const KorvelTokens colours = tokens();
    painter->setFont(m_font);
    for (qsizetype i = 0; i < m_boxes.size() && i < m_measured.size(); ++i) {
        const Tag& tag = m_measured[i];
        QRectF box = m_boxes[i];
        // In a width of 200, a box from 0 to 40 moves to 160 to 200.
        if (m_mirrored)
            box.moveLeft(width() - box.right());
        const bool outlined = tag.look == QLatin1String("outlined");
        if (outlined) {
            painter->setPen(QPen(colours.accent(), 1));
            painter->setBrush(Qt::NoBrush);
            // The inset of half a pixel keeps the one-pixel border inside the box; on the bare
            // edge it would straddle two pixels.
            painter->drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            painter->fillRect(box, colours.surfaceAlt());
        }
        painter->setPen(outlined                                 ? colours.accent()
                            : tag.look == QLatin1String("muted") ? colours.inkMuted()
                                                                 : colours.inkSecondary());
        // drawText() takes the baseline, so the ascent is added to the top of the text.
        painter->drawText(QPointF(box.x() + kPaddingX, box.y() + kPaddingY + m_ascent), tag.label);
    }
}

}  // namespace korvel::ui
