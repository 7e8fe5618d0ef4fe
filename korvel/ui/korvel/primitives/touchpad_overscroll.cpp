#include "ui/korvel/primitives/touchpad_overscroll.h"

#include <QPointingDevice>
#include <QQuickItem>
#include <QWheelEvent>

namespace korvel::ui {

std::optional<qreal> touchpadOverscroll(const QEvent& event, const QQuickItem& flickable)
{
    if (event.type() != QEvent::Wheel)
        return std::nullopt;
    const auto& wheel = static_cast<const QWheelEvent&>(event);
    if (!wheel.pointingDevice() || wheel.pointingDevice()->type() != QInputDevice::DeviceType::TouchPad)
        return std::nullopt;
    const qreal up = wheel.pixelDelta().y();
    return up > 0 && flickable.property("atYBeginning").toBool() ? up : 0;
}

}  // namespace korvel::ui
