import QtQuick
import Korvel

// The snackbar of the app root: shows the app's one queue's current message at the bottom of the
// window, above everything else, as it comes and goes. Screens post with `SnackbarQueue.show`.
Item {
    id: root

    anchors.fill: parent
    z: 1000

    Rectangle {
        id: bar
        objectName: "snackbar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: KorvelSizes.spaceXxl + 56
        width: Math.min(message.implicitWidth + 2 * KorvelSizes.spaceLg, root.width - 2 * KorvelSizes.spaceLg)
        height: message.implicitHeight + 2 * KorvelSizes.spaceMd
        visible: SnackbarQueue.showing
        color: KorvelTheme.tokens.ink

        Accessible.role: Accessible.AlertMessage
        Accessible.name: message.text

        KorvelLabel {
            id: message
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 4 * KorvelSizes.spaceLg)
            text: SnackbarQueue.current
            size: KorvelSizes.textBody
            color: KorvelTheme.tokens.background
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
}
