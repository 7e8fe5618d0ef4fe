#include "ui/korvel/widgets/korvel_ribbon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvel::ui {
namespace {

QPainterPath wave(qreal w, qreal h, qreal firstControlY, qreal secondControlY)
{
    const qreal cy = h / 2;
    QPainterPath path({26, cy});
    path.quadTo({0.33 * w, firstControlY}, {0.55 * w, cy});
    path.quadTo({0.77 * w, secondControlY}, {w - 24, cy});
    return path;
}

}  // namespace

void paintRibbon(QPainter& painter, const KorvelTokens& tokens)
{
    const qreal w = kRibbonSize.width();
    const qreal h = kRibbonSize.height();
    const qreal cy = h / 2;
    const QColor accent = QColor::fromRgba(kAccent);
    const QColor warm = QColor::fromRgba(kAccentWarm);
    const QColor positive = tokens.positive();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokens.ink());
    painter.drawEllipse(QPointF(16, cy), 5, 5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(tokens.ink(), 0.3), 1));
    painter.drawEllipse(QPointF(16, cy), 11, 11);

    QLinearGradient main(0, 0, w, 0);
    main.setColorAt(0, withOpacity(accent, 0));
    main.setColorAt(0.2, withOpacity(accent, 0.9));
    main.setColorAt(0.7, warm);
    main.setColorAt(1, positive);
    painter.strokePath(wave(w, h, 0.18 * h, 0.82 * h), QPen(QBrush(main), 2.4, Qt::SolidLine, Qt::RoundCap));

    QLinearGradient mirror(0, 0, w, 0);
    mirror.setColorAt(0, withOpacity(accent, 0));
    mirror.setColorAt(0.5, withOpacity(accent, 0.35));
    mirror.setColorAt(1, withOpacity(positive, 0.15));
    painter.strokePath(wave(w, h, 0.82 * h, 0.18 * h), QPen(QBrush(mirror), 1.2, Qt::SolidLine, Qt::RoundCap));

    painter.setPen(Qt::NoPen);
    painter.setBrush(warm);
    painter.drawEllipse(QPointF(0.33 * w, 0.32 * h), 1.5, 1.5);
    painter.setBrush(accent);
    painter.drawEllipse(QPointF(0.55 * w, cy), 1.5, 1.5);
    painter.setBrush(warm);
    painter.drawEllipse(QPointF(0.73 * w, 0.38 * h), 1.5, 1.5);

    const QRectF end(QPointF(w - 32, cy - 8), QPointF(w - 16, cy + 8));
    painter.fillRect(end, withOpacity(positive, 0.18));
    painter.setPen(QPen(positive, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(end);
    painter.setPen(Qt::NoPen);
    painter.setBrush(positive);
    painter.drawEllipse(QPointF(w - 24, cy), 2.5, 2.5);
    painter.restore();
}

KorvelRibbon::KorvelRibbon(QQuickItem* parent) : ThemedPaintedItem(parent)
{
    setImplicitSize(kRibbonSize.width(), kRibbonSize.height());
}

void KorvelRibbon::paint(QPainter* painter)
{
    paintRibbon(*painter, tokens());
}

}  // namespace korvel::ui
