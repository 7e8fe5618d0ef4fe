import QtQuick
import Korvel

// The live throughput chart: download above and upload below a centre line, over the samples it
// is given (bytes per second, oldest first), with a self-adjusting scale. It repaints once per
// displayed frame for as long as it exists; only the painter repaints.
Item {
    id: root

    property bool connected: false
    property var downSamples: []
    property var upSamples: []

    implicitWidth: 360
    implicitHeight: 160

    TunnelHeroPainter {
        id: painter
        anchors.fill: parent
        connected: root.connected
        downSamples: root.downSamples
        upSamples: root.upSamples
    }

    FrameAnimation {
        running: true
        onTriggered: painter.tick(elapsedTime)
    }
}
