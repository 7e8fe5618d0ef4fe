import QtQuick

// The splash's drawing: a turning three-quarter ring on the dark ground. The App library draws it
// as the program's first frame, before the application is loaded, so it takes only plain Qt Quick
// items and no import of the design system; the ring is a circle with one quarter covered by the
// ground.
Rectangle {
    id: frame

    required property color accent

    color: "#101014"

    Item {
        anchors.centerIn: parent
        width: 32
        height: 32

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: frame.accent
        }

        Rectangle {
            width: parent.width / 2
            height: parent.height / 2
            color: frame.color
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
