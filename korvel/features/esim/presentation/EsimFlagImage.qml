import QtQuick
import Korvel

// A coverage tile's flag image, laid over the tile's face and shown once it has loaded, with the
// tile's faint edge. One that fails leaves the face's emoji showing, without a warning: offline, or
// for a flag the service lacks, that is expected.
Item {
    id: flagImage

    property url source
    property real radius: 6

    visible: picture.status === EsimFlagPicture.Ready

    EsimFlagPicture {
        id: picture

        objectName: "esimFlag.image"
        anchors.fill: parent
        source: flagImage.source
    }

    Rectangle {
        anchors.fill: parent
        radius: flagImage.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
