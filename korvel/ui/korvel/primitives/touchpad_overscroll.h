#pragma once

#include <optional>

#include <QtGlobal>

class QEvent;
class QQuickItem;

namespace korvel::ui {

// What an event that a Flickable gets does on a touchpad: nothing for any event but a touchpad's
// wheel; for one of those, the pixels it scrolls on upwards while the Flickable is at its top, or
// 0 for any other touchpad scrolling. Read from an event filter: the Flickable still gets every
// event, so it scrolls as ever.
[[nodiscard]] std::optional<qreal> touchpadOverscroll(const QEvent& event, const QQuickItem& flickable);

}  // namespace korvel::ui
