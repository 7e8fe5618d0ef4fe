import QtQuick
import QtQuick.Shapes
import Korvel

// The page at "/" while the sign-in state is still being restored. Drawn with plain Qt Quick
// items, so the window's first frame does not wait for a controls style to load.
Rectangle {
    property var route

    color: "#101014"

    Shape {
        anchors.centerIn: parent
        width: 32
        height: 32

        ShapePath {
            strokeColor: KorvelThemeProvider.tokens.accent
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap

            PathAngleArc {
                centerX: 16
                centerY: 16
                radiusX: 15
                radiusY: 15
                startAngle: 0
                sweepAngle: 270
            }
        }

        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
}
