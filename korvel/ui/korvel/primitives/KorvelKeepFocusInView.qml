import QtQuick

// Keeps the control that has the keyboard focus inside `flickable` in view: when Tab moves to a
// control above or below the visible part, the list scrolls just far enough to show it.
Item {
    id: root

    required property Flickable flickable

    function reveal(item: Item) {
        const list = root.flickable;
        for (let up = item; up; up = up.parent) {
            if (up !== list.contentItem)
                continue;
            const top = item.mapToItem(list.contentItem, 0, 0).y;
            if (top < list.contentY)
                list.contentY = top;
            else if (top + item.height > list.contentY + list.height)
                list.contentY = Math.min(top + item.height - list.height, list.contentHeight - list.height);
            return;
        }
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            root.reveal(root.Window.activeFocusItem);
        }
    }
}
