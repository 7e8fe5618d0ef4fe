#pragma once

#include <QImage>
#include <QSize>

class QQuickItem;

namespace korvel::testing {

// Renders `item` offscreen: places it in a window of `size` (sized to fill it) with Qt Quick's
// software renderer, lets `frames` frames pass (animations and frame tickers advance once per
// frame) and returns the last one. The item is taken out of the window again before returning.
[[nodiscard]] QImage renderItem(QQuickItem& item, QSize size, int frames = 1);

}  // namespace korvel::testing
