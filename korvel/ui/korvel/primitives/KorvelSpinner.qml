import QtQuick
import QtQuick.Shapes
import Korvel

// The busy mark: a three-quarter ring in the brand orange, turning once a second while running and
// on screen.
Shape {
    id: spinner

    property bool running: visible

    width: 22
    height: 22

    ShapePath {
        strokeColor: spinner.KorvelTheme.tokens.accent
        strokeWidth: 2
        fillColor: "transparent"

        PathAngleArc {
            centerX: 11
            centerY: 11
            radiusX: 10
            radiusY: 10
            startAngle: 0
            sweepAngle: 270
        }
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.running && spinner.KorvelOnScreen.shown
    }
}
