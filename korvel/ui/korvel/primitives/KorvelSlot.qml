import QtQuick

// Shows one item handed over in a property (a row's trailing element, a chip's leading one):
// sized by that item, or, with `fill`, sizing it to the slot.
Item {
    id: slot

    property Item item
    property bool fill: false

    implicitWidth: item ? (fill ? item.implicitWidth : item.width) : 0
    implicitHeight: item ? (fill ? item.implicitHeight : item.height) : 0
    visible: item !== null

    function place() {
        if (!item)
            return;
        item.parent = slot;
        if (fill)
            item.anchors.fill = slot;
    }

    onItemChanged: place()
    Component.onCompleted: place()
}
