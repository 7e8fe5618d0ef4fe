import QtQuick
import Korvel

// Stands in for a screen that is not built yet: shows which screen the route builds.
KorvelScaffold {
    id: root

    property var route

    Item {
        Column {
            anchors.centerIn: parent
            spacing: 8

            KorvelLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.route ? root.route.screen : ""
                size: 16
                weight: Font.DemiBold
            }
            KorvelLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.route ? root.route.location : ""
                mono: true
                size: 11
            }
        }
    }
}
