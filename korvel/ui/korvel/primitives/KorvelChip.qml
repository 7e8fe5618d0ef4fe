import QtQuick
import Korvel

// A small label in capitals inside a border of its colour, with an optional leading element.
// A label too long for the space is cut off, not ellipsised. The box keeps whole-pixel sizes and
// its border is four inset strips, so every side shows under both renderers (the software one
// dropped the right edge of a border on a fractional width).
Item {
    id: root

    property string label
    property color color: KorvelTheme.tokens.ink
    property Item leading: null

    implicitWidth: Math.ceil((leadingSlot.visible ? leadingSlot.width + 5 : 0) + caption.implicitWidth + 16)
    implicitHeight: Math.ceil(row.implicitHeight + 6)
    clip: true

    Accessible.role: Accessible.StaticText
    Accessible.name: root.label

    Item {
        id: frame
        width: Math.floor(root.width)
        height: Math.floor(root.height)

        Rectangle { width: parent.width; height: 1; color: root.color }
        Rectangle { y: parent.height - 1; width: parent.width; height: 1; color: root.color }
        Rectangle { width: 1; height: parent.height; color: root.color }
        Rectangle { x: parent.width - 1; width: 1; height: parent.height; color: root.color }
    }

    Row {
        id: row
        x: 8
        y: 3
        spacing: 5

        KorvelSlot {
            id: leadingSlot
            anchors.verticalCenter: parent.verticalCenter
            item: root.leading
        }

        KorvelLabel {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth,
                root.width - 16 - (leadingSlot.visible ? leadingSlot.width + 5 : 0)))
            clip: true
            text: root.label.toUpperCase()
            mono: true
            size: KorvelSizes.textLabel
            letter: 0.14
            color: root.color
        }
    }
}
