#pragma once

#include <QQuickItem>

#include <algorithm>

namespace korvel::testing {

// Scrolls the list that holds `item` until the item is in view, the way a user scrolls a page
// before tapping a row below the fold; returns the item.
inline QQuickItem* scrollIntoView(QQuickItem* item)
{
    if (!item)
        return item;
    for (QQuickItem* list = item->parentItem(); list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal room = list->property("contentHeight").toReal() - list->height();
        const qreal wanted = top - (list->height() - item->height()) / 2;
        list->setProperty("contentY", std::clamp(wanted, 0.0, std::max(0.0, room)));
        break;
    }
    return item;
}

}  // namespace korvel::testing
