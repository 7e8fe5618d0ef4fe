import QtQuick
import Korvel

// An on/off switch: the track in the accent colour when on and the alternate surface when off,
// with a round knob at the matching end. A tap, or Space or Enter while it has the keyboard focus
// (Tab reaches it), flips `checked` and emits `toggled`.
Item {
    id: root

    property bool checked: false
    property string label
    property bool disabled: false

    signal toggled(bool checked)

    function flip() {
        if (disabled)
            return;
        checked = !checked;
        toggled(checked);
    }

    implicitWidth: 40
    implicitHeight: 22
    opacity: disabled ? 0.5 : 1

    activeFocusOnTab: !disabled
    Keys.onSpacePressed: flip()
    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()

    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: flip()
    Accessible.onPressAction: flip()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.KorvelTheme.tokens.accent : root.KorvelTheme.tokens.surfaceAlt
        border.width: root.checked ? 0 : 1
        border.color: root.KorvelTheme.tokens.hairline

        Rectangle {
            width: parent.height - 6
            height: width
            radius: width / 2
            y: 3
            x: root.checked !== root.LayoutMirroring.enabled ? parent.width - width - 3 : 3
            color: root.checked ? root.KorvelTheme.tokens.onAccent : root.KorvelTheme.tokens.inkMuted

            Behavior on x {
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.flip()
    }

    KorvelFocusRing {}
}
