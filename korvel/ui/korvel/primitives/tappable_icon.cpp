#include "ui/korvel/primitives/tappable_icon.h"

#include "ui/korvel/primitives/activation_keys.h"
#include "ui/korvel/primitives/anchored_middle.h"

#include <QCursor>
#include <QMouseEvent>

namespace korvel::ui {
TappableIcon::TappableIcon(QQuickItem* parent) : KorvelIcon(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setCursor(QCursor(Qt::PointingHandCursor));
}

QImage TappableIcon::picture(qreal devicePixelRatio) const
{
    return glyphPicture(boxSize(), devicePixelRatio);
}

QRectF TappableIcon::pictureRect(const QImage& picture) const
{
    return {QPointF(anchoredMiddle(width()) - anchoredMiddle(boxSize()),
                    anchoredMiddle(height()) - anchoredMiddle(boxSize())),
            picture.deviceIndependentSize()};
}

void TappableIcon::keyPressEvent(QKeyEvent* event)
{
    if (!isActivationKey(*event)) {
        event->ignore();
        return;
    }
    event->accept();
    emit tapped();
}

void TappableIcon::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TappableIcon::mouseReleaseEvent(QMouseEvent* event)
{
    if (contains(event->position()))
        emit tapped();
}

}  // namespace korvel::ui
