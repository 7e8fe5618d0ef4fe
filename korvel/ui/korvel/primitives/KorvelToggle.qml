import QtQuick
import Korvel

// An on/off switch: a track with a knob, the accent track with the knob at the end when on. It
// shows `checked` and asks for the opposite with `toggled` on a tap, Enter or Space; the owner
// decides whether the value changes.
Item {
    id: root

    property bool checked: false

    signal toggled(bool wanted)

    implicitWidth: 40
    implicitHeight: 24
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked
    Keys.onReturnPressed: root.toggled(!root.checked)
    Keys.onEnterPressed: root.toggled(!root.checked)
    Keys.onSpacePressed: root.toggled(!root.checked)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? KorvelTheme.tokens.accent : KorvelTheme.tokens.surfaceAlt
        border.width: root.checked ? 0 : 1
        border.color: KorvelTheme.tokens.hairline
        Behavior on color { ColorAnimation { duration: 140 } }

        Rectangle {
            width: parent.height - 6
            height: width
            radius: width / 2
            y: 3
            x: root.checked ? parent.width - width - 3 : 3
            color: root.checked ? KorvelTheme.tokens.onAccent : KorvelTheme.tokens.inkMuted
            Behavior on x { NumberAnimation { duration: 140 } }
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled(!root.checked)
    }

    KorvelFocusRing {}
}
