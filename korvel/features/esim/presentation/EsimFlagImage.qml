import QtQuick

// A coverage tile's flag image, laid over the tile's face and shown once it has loaded, with the
// tile's faint edge.
Item {
    id: flagImage

    property url source
    property real radius: 6

    visible: image.status === Image.Ready

    Image {
        id: image

        objectName: "esimFlag.image"
        anchors.fill: parent
        source: flagImage.source
        fillMode: Image.PreserveAspectCrop
        clip: true
        asynchronous: true
        cache: true
    }

    Rectangle {
        anchors.fill: parent
        radius: flagImage.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
