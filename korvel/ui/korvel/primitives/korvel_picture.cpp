/*
 * Keeps one decoded image and, at each paint, fits it to the item's current size, so a resize
 * needs no stored layout.
 */
#include "ui/korvel/primitives/korvel_picture.h"

#include <QPainter>

namespace korvel::ui {

KorvelPicture::KorvelPicture(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void KorvelPicture::setImage(const QVariant& value)
{
    const QImage image = value.value<QImage>();
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void KorvelPicture::paint(QPainter* painter)
{
    if (m_image.isNull())
        return;
    // A 100 by 50 image in a 200 by 200 item becomes 200 by 100, placed at (0, 50).
    const QSizeF fitted = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(target, m_image);
}

}  // namespace korvel::ui
