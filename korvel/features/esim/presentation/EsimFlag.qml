import QtQuick
import Korvel

// The coverage tile of an eSIM or a plan: the one sovereign country's flag image, with its emoji
// while the image loads or when it fails, or, for a wider coverage, a pill with the region badge.
// Lists show many tiles, so a tile makes only the pieces of what it shows.
Item {
    id: tile

    property url imageUrl
    property string emoji
    property string badge
    property real radius: 6

    property Item pill: null

    function makePill() {
        if (tile.pill)
            tile.pill.destroy();
        tile.pill = tile.badge !== "" ? pillPiece.createObject(tile) : null;
    }

    implicitWidth: 44
    implicitHeight: 32
    Component.onCompleted: tile.makePill()
    onBadgeChanged: tile.makePill()

    Component {
        id: pillPiece

        Rectangle {
            objectName: "esimFlag.badge"
            anchors.fill: parent
            radius: tile.radius
            clip: true
            color: Qt.alpha(tile.KorvelTheme.tokens.positive, 0.14)
            border.width: 1
            border.color: Qt.alpha(tile.KorvelTheme.tokens.positive, 0.55)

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
    }

    Image {
        id: image

        objectName: "esimFlag.image"
        anchors.fill: parent
        visible: tile.badge === "" && image.status === Image.Ready
        source: tile.badge === "" ? tile.imageUrl : ""
        fillMode: Image.PreserveAspectCrop
        clip: true
        asynchronous: true
        cache: true
    }

    // Drawn once per flag and size and shared by every tile that shows it.
    KorvelEmoji {
        objectName: "esimFlag.emoji"
        anchors.centerIn: parent
        visible: tile.badge === "" && image.status !== Image.Ready
        text: tile.emoji
        size: 0.72 * tile.height
    }

    Rectangle {
        anchors.fill: parent
        visible: tile.badge === ""
        radius: tile.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
