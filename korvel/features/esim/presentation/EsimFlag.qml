import QtQuick
import Korvel

// The coverage tile of an eSIM or a plan: the one sovereign country's flag image, with its emoji
// while the image loads or when it fails, or, for a wider coverage, a pill with the region badge.
// The face draws the emoji or the pill; the image is made only where there is one to load.
EsimFlagFace {
    id: tile

    property url imageUrl

    property Item image: null

    function makeImage() {
        if (tile.image)
            tile.image.destroy();
        tile.image = tile.badge === "" && String(tile.imageUrl) !== ""
            ? imagePiece.createObject(tile, { source: tile.imageUrl })
            : null;
    }

    implicitWidth: 44
    implicitHeight: 32
    Component.onCompleted: tile.makeImage()
    onBadgeChanged: tile.makeImage()
    onImageUrlChanged: tile.makeImage()

    Component {
        id: imagePiece

        EsimFlagImage {
            anchors.fill: parent
            radius: tile.radius
        }
    }
}
