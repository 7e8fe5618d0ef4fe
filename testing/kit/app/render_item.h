#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QQuickItem;

namespace korvel::testing {

// Renders `item` offscreen: places it in a window of `size` (sized to fill it) with Qt Quick's
// software renderer, lets `frames` frames pass (animations and frame tickers advance once per
// frame) and returns the last one. The item is taken out of the window again before returning.
[[nodiscard]] QImage renderItem(QQuickItem& item, QSize size, int frames = 1);

// Where a test leaves a rendered picture `name` for people to look at: the folder "gallery" beside
// the build tree's bin/, made when missing.
[[nodiscard]] QString galleryPath(const QString& name);

}  // namespace korvel::testing
