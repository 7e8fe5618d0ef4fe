#include "ui/korvel/primitives/painted_card.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <utility>

namespace korvel::ui {

QStaticText shapedText(const QString& text, const QFont& font)
{
    // Lists show the same texts row after row (validities, carriers, prices, tags) and build their
    // rows again as they scroll back in: each text is shaped once per font. Bounded, as a
    // catalogue brings texts of its own; kept for the whole run, past the fonts' own teardown, and
    // dropped when the fonts change, as a font then may draw with other glyphs.
    constexpr qsizetype kKept = 2048;
    static auto* const shapes = [] {
        auto* made = new QHash<std::pair<QFont, QString>, QStaticText>;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [made] { made->clear(); });
        return made;
    }();
    std::pair key{font, text};
    if (const auto shape = shapes->constFind(key); shape != shapes->cend())
        return *shape;
    if (shapes->size() >= kKept)
        shapes->clear();
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    shapes->insert(std::move(key), shaped);
    return shaped;
}

ShapedLine shapedLine(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    QStaticText shaped = shapedText(text, font);
    if (width >= 0 && shaped.size().width() > width)
        shaped = shapedText(metrics.elidedText(text, Qt::ElideRight, width), font);
    const qreal natural = std::ceil(shaped.size().width());
    return {shaped, QRectF(0, 0, width >= 0 ? width : natural, std::ceil(metrics.height()))};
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

void paintCardBorder(QPainter& painter, const QSizeF& size, const QColor& colour, qreal thickness)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal t = thickness;
    for (const QRectF& edge :
         {QRectF(0, 0, w, t), QRectF(0, h - t, w, t), QRectF(0, t, t, h - 2 * t), QRectF(w - t, t, t, h - 2 * t)})
        painter.fillRect(edge, colour);
}

QColor cardHairline(const KorvelTokens& tokens)
{
    // In whole 8-bit steps, premultiplied, as the scene lays one colour over another.
    const QColor line = tokens.hairline();
    const QColor page = tokens.background();
    const int a = line.alpha();
    const auto over = [a](int top, int below) { return qRound(top * a / 255.0) + qRound(below * (255 - a) / 255.0); };
    return QColor(over(line.red(), page.red()), over(line.green(), page.green()), over(line.blue(), page.blue()));
}

}  // namespace korvel::ui
