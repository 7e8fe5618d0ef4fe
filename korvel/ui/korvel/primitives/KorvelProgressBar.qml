import QtQuick
import Korvel

// How far a long task has come: a thin hairline track filled in the accent colour up to `value`
// (0 to 1) from the leading edge; a negative `value` (the total not known yet) shows a short
// segment sliding along the track instead.
Item {
    id: root

    property real value: 0
    readonly property bool indeterminate: value < 0

    implicitWidth: 120
    implicitHeight: 4

    Accessible.role: Accessible.ProgressBar
    Accessible.name: indeterminate ? "" : Math.round(Math.min(1, value) * 100) + "%"

    Rectangle {
        anchors.fill: parent
        color: root.KorvelTheme.tokens.hairline
    }

    Rectangle {
        id: fill

        property real slide

        x: root.indeterminate
            ? (root.LayoutMirroring.enabled ? root.width - fill.width - fill.slide * (root.width - fill.width) : fill.slide * (root.width - fill.width))
            : (root.LayoutMirroring.enabled ? root.width - fill.width : 0)
        width: root.indeterminate ? root.width / 4 : root.width * Math.max(0, Math.min(1, root.value))
        height: root.height
        color: root.KorvelTheme.tokens.accent

        SequentialAnimation on slide {
            running: root.indeterminate && root.KorvelOnScreen.shown
            loops: Animation.Infinite
            NumberAnimation { from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad }
        }
    }
}
