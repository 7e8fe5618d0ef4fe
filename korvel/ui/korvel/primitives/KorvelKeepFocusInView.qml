import QtQuick
import Korvel

// Keeps the control that has the keyboard focus inside `flickable` in view with its whole focus
// ring: when Tab moves to a control above or below the visible part, the list scrolls just far
// enough to show it; when the list's layout moves a control that showed (its texts change
// language), the list follows it.
Item {
    id: root

    required property Flickable flickable
    // The focused control, while it lies in the list; and whether it showed whole.
    property Item focused: null
    property bool whole: false
    readonly property real ring: KorvelSizes.focusRing + 1

    function inList(item: Item): bool {
        for (let up = item; up; up = up.parent) {
            if (up === root.flickable.contentItem)
                return true;
        }
        return false;
    }

    // Where the control and its ring lie in the list's content.
    function extent(item: Item): var {
        const top = item.mapToItem(root.flickable.contentItem, 0, 0).y - root.ring;
        return {top: top, bottom: top + item.height + 2 * root.ring};
    }

    function reveal() {
        const list = root.flickable;
        if (!root.focused)
            return;
        const box = root.extent(root.focused);
        if (box.top < list.contentY)
            list.contentY = Math.max(box.top, list.originY);
        else if (box.bottom > list.contentY + list.height)
            list.contentY = Math.max(list.originY, Math.min(box.bottom - list.height,
                                                            list.originY + list.contentHeight - list.height));
        root.measure();
    }

    function measure() {
        if (!root.focused)
            return;
        const box = root.extent(root.focused);
        root.whole = box.top >= root.flickable.contentY && box.bottom <= root.flickable.contentY + root.flickable.height;
    }

    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            root.focused = item && root.inList(item) ? item : null;
            root.reveal();
        }
    }

    Connections {
        target: root.focused ? root.flickable : null
        function onContentYChanged() {
            root.measure();
        }
        function onContentHeightChanged() {
            if (root.whole)
                root.reveal();
        }
        function onHeightChanged() {
            if (root.whole)
                root.reveal();
        }
    }
}
