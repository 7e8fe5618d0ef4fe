import QtQuick
import Korvel

// The snackbar of the app root: shows the app's one queue's current message at the bottom of the
// window, above everything else, as it comes and goes, with its action's control at the trailing
// end when it has one, and says each message to screen readers as it shows, with its action's
// label. The message stays while the pointer is over it or the keyboard on its action, which Tab
// reaches as the window's last control. Screens post with `SnackbarQueue.show`.
Item {
    id: root

    anchors.fill: parent
    z: 1000

    readonly property bool hasAction: SnackbarQueue.actionLabel !== ""
    readonly property real actionSpace: root.hasAction ? action.implicitWidth + KorvelSizes.spaceMd : 0

    Connections {
        target: SnackbarQueue

        function onCurrentChanged() {
            Announcer.say(Spoken.phrase([SnackbarQueue.current, SnackbarQueue.actionLabel]));
        }
    }

    Binding {
        target: SnackbarQueue
        property: "held"
        value: bar.visible && (pointer.hovered || action.activeFocus)
    }

    Rectangle {
        id: bar
        objectName: "snackbar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: KorvelSizes.spaceXxl + 56
        width: Math.min(message.implicitWidth + root.actionSpace + 2 * KorvelSizes.spaceLg,
                        root.width - 2 * KorvelSizes.spaceLg)
        height: Math.max(message.implicitHeight, root.hasAction ? action.implicitHeight : 0) + 2 * KorvelSizes.spaceMd
        visible: SnackbarQueue.showing
        color: KorvelTheme.tokens.ink

        Accessible.role: Accessible.AlertMessage
        Accessible.name: message.text

        HoverHandler {
            id: pointer
        }

        KorvelLabel {
            id: message
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: KorvelSizes.spaceLg
            width: Math.min(implicitWidth, bar.width - 2 * KorvelSizes.spaceLg - root.actionSpace)
            text: SnackbarQueue.current
            size: KorvelSizes.textBody
            color: KorvelTheme.tokens.background
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }

        KorvelTextButton {
            id: action
            objectName: "snackbar.action"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.spaceSm
            visible: root.hasAction
            label: SnackbarQueue.actionLabel
            size: KorvelSizes.textBody
            weight: Font.DemiBold
            color: KorvelTheme.tokens.accent
            onTap: SnackbarQueue.triggerAction()
        }
    }
}
