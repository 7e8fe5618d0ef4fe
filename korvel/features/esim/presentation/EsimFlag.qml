import QtQuick
import Korvel

// The coverage tile of an eSIM or a plan: the one sovereign country's flag image, with its emoji
// while the image loads or when it fails, or, for a wider coverage, a pill with the region badge.
Item {
    id: tile

    property url imageUrl
    property string emoji
    property string badge
    property real radius: 6

    implicitWidth: 44
    implicitHeight: 32

    Rectangle {
        objectName: "esimFlag.badge"
        anchors.fill: parent
        visible: tile.badge !== ""
        radius: tile.radius
        clip: true
        color: Qt.rgba(tile.KorvelTheme.tokens.positive.r, tile.KorvelTheme.tokens.positive.g,
            tile.KorvelTheme.tokens.positive.b, 0.14)
        border.width: 1
        border.color: Qt.rgba(tile.KorvelTheme.tokens.positive.r, tile.KorvelTheme.tokens.positive.g,
            tile.KorvelTheme.tokens.positive.b, 0.55)

        KorvelLabel {
            anchors.centerIn: parent
            width: parent.width - 8
            horizontalAlignment: Text.AlignHCenter
            text: tile.badge
            mono: true
            weight: Font.Bold
            letter: 0.12
            size: Math.max(9, Math.min(12, 0.34 * tile.height))
            color: KorvelTheme.tokens.positive
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 5
            maximumLineCount: 1
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.badge === ""
        radius: tile.radius
        clip: true
        color: "transparent"

        Image {
            id: image

            objectName: "esimFlag.image"
            anchors.fill: parent
            source: tile.badge === "" ? tile.imageUrl : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            cache: true
            visible: status === Image.Ready
        }

        KorvelLabel {
            objectName: "esimFlag.emoji"
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            text: tile.emoji
            size: 0.72 * tile.height
            lineHeightFactor: 1.0
        }

        Rectangle {
            anchors.fill: parent
            radius: tile.radius
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.09)
        }
    }
}
