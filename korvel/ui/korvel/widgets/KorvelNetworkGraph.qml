import QtQuick
import Korvel

// The live throughput chart: download above and upload below a centre line, over the samples it
// is given (bytes per second, oldest first), with a self-adjusting scale. It repaints once per
// displayed frame for as long as it exists. The chart is its painter, so the samples bound to it
// reach the painter directly rather than through a list property of the chart's own.
TunnelHeroPainter {
    id: root

    implicitWidth: 360
    implicitHeight: 160

    FrameAnimation {
        running: true
        onTriggered: root.tick(elapsedTime)
    }
}
