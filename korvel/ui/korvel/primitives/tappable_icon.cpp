#include "ui/korvel/primitives/tappable_icon.h"

#include "ui/korvel/primitives/activation_keys.h"

#include <QCursor>
#include <QMouseEvent>

namespace korvel::ui {
namespace {

// The middle of a length as a centred anchor takes it: on a whole pixel for a whole length.
qreal middle(qreal length)
{
    const int whole = int(length);
    return whole % 2 != 0 ? (length + 1) / 2 : length / 2;
}

}  // namespace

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
    return {QPointF(middle(width()) - middle(boxSize()), middle(height()) - middle(boxSize())),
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
