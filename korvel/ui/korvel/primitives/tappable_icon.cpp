#include "ui/korvel/primitives/tappable_icon.h"

#include "ui/korvel/primitives/activation_keys.h"
#include "ui/korvel/primitives/anchored_middle.h"
#include "ui/korvel/primitives/kept_component.h"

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

void TappableIcon::itemChange(ItemChange change, const ItemChangeData& value)
{
    KorvelIcon::itemChange(change, value);
    if (change != ItemActiveFocusHasChanged || !value.boolValue || m_ring)
        return;
    m_ring = makeKeptChild(*this, QStringLiteral("qrc:/Korvel/ui/korvel/primitives/KorvelFocusRing.qml"));
}

}  // namespace korvel::ui
