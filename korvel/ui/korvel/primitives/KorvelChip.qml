import QtQuick
import Korvel

// A small label in capitals inside a border of its colour, with an optional leading element.
// A label too long for the space is cut off, not ellipsised.
Item {
    id: root

    property string label
    property color color: KorvelTheme.tokens.ink
    property Item leading: null

    implicitWidth: (leadingSlot.visible ? leadingSlot.width + 5 : 0) + caption.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    clip: true

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: root.color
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
            size: 10
            letter: 0.14
            color: root.color
        }
    }
}
