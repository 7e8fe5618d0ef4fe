#pragma once

class QQuickPaintedItem;
class QSGNode;

namespace korvel::ui {

// Under the software renderer, a node that paints `item` straight into the frame, reusing `old`.
// The renderer would otherwise draw the item into a picture of its own, copy that picture once
// more as it paints it and then copy it into the frame, which for small items built often (list
// rows, page chrome) costs more than the drawing. The renderer sets the clip and the item's place.
// Null where the item keeps its painted picture: under a hardware renderer, or when the item
// renders on a thread other than its own.
[[nodiscard]] QSGNode* directPaintNode(QQuickPaintedItem& item, QSGNode* old);

}  // namespace korvel::ui
