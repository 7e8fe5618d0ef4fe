import QtQuick
import Korvel

// A bare icon that acts as a button: `icon` (a KorvelIcon name) in `color`, announced to screen
// readers as `label`. `tap` is emitted on a click, and on Enter or Space while it has the keyboard
// focus (Tab reaches it while enabled; a ring marks it). A disabled one shows in the muted ink and
// ignores taps.
Item {
    id: root

    property string icon
    property string label
    property color color: KorvelTheme.tokens.accent
    property int iconSize: 20
    property bool disabled: false

    signal tap()

    function activate() {
        if (!disabled)
            tap();
    }

    implicitWidth: 40
    implicitHeight: 40

    // A button that turns unavailable while it has the focus (pressed, it waits) keeps it until
    // the focus moves on.
    activeFocusOnTab: !disabled || activeFocus
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
    Keys.onSpacePressed: root.activate()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: !disabled
    Accessible.onPressAction: root.activate()

    KorvelIcon {
        anchors.centerIn: parent
        name: root.icon
        size: root.iconSize
        stroke: 1.8
        color: root.disabled ? root.KorvelTheme.tokens.inkMuted : root.color
    }

    MouseArea {
        anchors.fill: parent
        enabled: !root.disabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.activate()
    }

    KorvelFocusRing {}
}
