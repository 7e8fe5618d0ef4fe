import QtQuick
import Korvel

// The live throughput chart: download above and upload below a centre line, over the samples it
// is given (bytes per second, oldest first), with a self-adjusting scale. While it is on screen it
// repaints once per displayed frame when connected or while its scale eases, and otherwise, with
// only its slow pulse to move, 20 times a second; hidden (its page covered, its tab not shown, its
// window minimised or covered), it stands still and draws nothing, and shown again it goes on from
// there.
// The chart is its painter, so the samples bound to it reach the painter directly rather than
// through a list property of the chart's own.
TunnelHeroPainter {
    id: root

    implicitWidth: 360
    implicitHeight: 160

    ticking: root.KorvelOnScreen.shown

    FrameAnimation {
        objectName: "networkGraph.frames"
        running: root.ticking && root.everyFrame
        onTriggered: root.advance(frameTime)
    }
}
