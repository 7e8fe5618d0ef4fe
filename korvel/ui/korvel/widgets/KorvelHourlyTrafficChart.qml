import QtQuick
import QtQuick.Layouts
import Korvel

// The last day's traffic hour by hour: the day's totals in the top corners and one stacked bar per
// hour (download at the bottom, upload on top). `upHourly` and `downHourly` are byte counts per
// hour, oldest first; `start` is the start of the first hour. Always 160 pixels high.
Item {
    id: root

    property var upHourly: []
    property var downHourly: []
    property date start: new Date()

    implicitWidth: 360
    implicitHeight: 160
    height: 160

    component Readout: Column {
        id: readout

        property string label
        property string value
        property string unit
        property color tint
        property bool alignRight: false

        spacing: 2
        // Read as one figure: "DOWNLINK · 24H 1.20 GB".
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + value + " " + unit

        KorvelLabel {
            anchors.right: readout.alignRight ? parent.right : undefined
            text: readout.label
            mono: true
            size: 9
            letter: 0.18
            color: KorvelTheme.tokens.inkMuted
        }

        Row {
            anchors.right: readout.alignRight ? parent.right : undefined

            KorvelLabel {
                id: valueText
                text: readout.value
                mono: true
                size: 14
                weight: Font.DemiBold
                letter: 0.04
                color: readout.tint
            }

            KorvelLabel {
                anchors.baseline: valueText.baseline
                text: " " + readout.unit
                mono: true
                size: 9
                letter: 0.1
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        visible: bars.hasData

        RowLayout {
            Layout.fillWidth: true

            Readout {
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                label: "DOWNLINK · 24H"
                value: bars.downTotalValue
                unit: bars.downTotalUnit
                tint: KorvelTheme.tokens.accent
            }

            Item { Layout.fillWidth: true }

            Readout {
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                label: "UPLINK · 24H"
                value: bars.upTotalValue
                unit: bars.upTotalUnit
                tint: KorvelTheme.tokens.positive
                alignRight: true
            }
        }

        HourlyBarsPainter {
            id: bars
            Layout.fillWidth: true
            Layout.fillHeight: true
            upHourly: root.upHourly
            downHourly: root.downHourly
            start: root.start
        }
    }

    KorvelLabel {
        anchors.centerIn: parent
        visible: !bars.hasData
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        text: "NO TRAFFIC RECORDED IN THE LAST 24 HOURS"
        mono: true
        size: 9
        letter: 0.18
        color: KorvelTheme.tokens.inkMuted
    }
}
