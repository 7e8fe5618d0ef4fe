import QtQuick
import Korvel

// An on/off switch: a track in the accent colour while `checked`, else the alternate surface,
// with its knob at the matching end (mirrored right to left); the change of position and colour
// is animated over 160 ms. A click, or Enter or Space while it has the keyboard focus, emits
// `toggled` with the value asked for; the owner decides whether `checked` follows. A switch that
// is not `interactive` only shows its state and takes no input.
Item {
    id: root

    property bool checked: false
    property bool interactive: true
    property string label
    // Read by screen readers as unavailable: a switch that takes no input offers nothing to do.
    readonly property bool disabled: !interactive

    signal toggled(bool checked)

    function activate() {
        if (interactive)
            toggled(!checked);
    }

    implicitWidth: 40
    implicitHeight: 24

    activeFocusOnTab: interactive
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    Keys.onSpacePressed: root.activate()

    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: interactive
    Accessible.onToggleAction: root.activate()
    Accessible.onPressAction: root.activate()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.KorvelTheme.tokens.accent : root.KorvelTheme.tokens.surfaceAlt
        border.width: root.checked ? 0 : 1
        border.color: root.KorvelTheme.tokens.hairline

        Behavior on color {
            ColorAnimation {
                duration: 160
                easing.type: Easing.InOutQuad
            }
        }

        Rectangle {
            width: parent.height - 6
            height: width
            radius: width / 2
            y: 3
            x: root.checked !== root.LayoutMirroring.enabled ? parent.width - width - 3 : 3
            color: root.checked ? root.KorvelTheme.tokens.onAccent : root.KorvelTheme.tokens.inkMuted

            Behavior on x {
                NumberAnimation {
                    duration: 160
                    easing.type: Easing.InOutQuad
                }
            }

            Behavior on color {
                ColorAnimation {
                    duration: 160
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.interactive
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    KorvelFocusRing {}
}
