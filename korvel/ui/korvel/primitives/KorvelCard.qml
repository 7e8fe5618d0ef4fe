import QtQuick
import Korvel

// A surface box with a hairline border around one child.
Rectangle {
    id: root

    default property Item child
    property real padding: KorvelSizes.inset

    implicitWidth: slot.implicitWidth + 2 * padding
    implicitHeight: slot.implicitHeight + 2 * padding
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.hairline

    KorvelSlot {
        id: slot
        anchors.fill: parent
        anchors.margins: root.padding
        fill: true
        item: root.child
    }
}
