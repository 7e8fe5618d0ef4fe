import QtQuick
import Korvel

// An on/off switch: a pill in the accent colour with the white knob at the right when `checked`,
// else the alternate surface with a hairline border and the knob at the left; the change is
// animated over 160 ms. A tap, Enter or Space asks for the opposite value through `toggled` (the
// owner decides whether `checked` follows). A `locked` switch ignores them.
Item {
    id: root

    property bool checked: false
    property bool locked: false
    property string accessibleName

    signal toggled(bool value)

    function request() {
        if (!root.locked)
            root.toggled(!root.checked);
    }

    implicitWidth: 42
    implicitHeight: 24
    activeFocusOnTab: !locked
    opacity: locked ? 0.6 : 1
    Keys.onReturnPressed: root.request()
    Keys.onEnterPressed: root.request()
    Keys.onSpacePressed: root.request()
    Accessible.role: Accessible.CheckBox
    Accessible.name: root.accessibleName
    Accessible.checkable: true
    Accessible.checked: root.checked
    Accessible.onToggleAction: root.request()
    Accessible.onPressAction: root.request()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? KorvelTheme.tokens.accent : KorvelTheme.tokens.surfaceAlt
        border.width: root.checked ? 0 : 1
        border.color: KorvelTheme.tokens.hairline

        Behavior on color {
            ColorAnimation { duration: 160; easing.type: Easing.InOutQuad }
        }

        Rectangle {
            width: parent.height - 6
            height: width
            radius: width / 2
            y: 3
            x: root.checked ? parent.width - width - 3 : 3
            color: KorvelTheme.tokens.onAccent

            Behavior on x {
                NumberAnimation { duration: 160; easing.type: Easing.InOutQuad }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !root.locked
        cursorShape: Qt.PointingHandCursor
        onClicked: root.request()
    }

    KorvelFocusRing {}
}
