import QtQuick
import Korvel

// The live throughput chart: download above and upload below a centre line, over the samples it
// is given (bytes per second, oldest first), with a self-adjusting scale. It repaints once per
// displayed frame while it is on screen; hidden (its page covered, its tab not shown, its window
// minimised or covered), it stands still and draws nothing, and shown again it goes on from there.
// The chart is its painter, so the samples bound to it reach the painter directly rather than
// through a list property of the chart's own.
TunnelHeroPainter {
    id: root

    implicitWidth: 360
    implicitHeight: 160

    FrameAnimation {
        // The time the graph has been on screen, which drives its pulses.
        property real shownTime: 0

        objectName: "networkGraph.ticker"
        running: root.KorvelOnScreen.shown
        onTriggered: {
            shownTime += frameTime;
            root.tick(shownTime);
        }
    }
}
