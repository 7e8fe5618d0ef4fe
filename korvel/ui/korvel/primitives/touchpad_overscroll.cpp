#include "ui/korvel/primitives/touchpad_overscroll.h"

#include <QPointingDevice>
#include <QWheelEvent>

namespace korvel::ui {

void TouchpadOverscroll::setTarget(QQuickItem* target)
{
    if (target == m_target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (target)
        target->installEventFilter(this);
    emit targetChanged();
}

bool TouchpadOverscroll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target || event->type() != QEvent::Wheel)
        return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (!wheel->pointingDevice() || wheel->pointingDevice()->type() != QInputDevice::DeviceType::TouchPad)
        return false;
    const qreal up = wheel->pixelDelta().y();
    if (up > 0 && m_target->property("atYBeginning").toBool())
        emit pulled(up);
    else
        emit scrolled();
    return false;
}

}  // namespace korvel::ui
