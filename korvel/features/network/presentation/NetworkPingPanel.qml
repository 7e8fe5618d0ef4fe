pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// Eight echo requests to the host: their summary, a warning when the answers are too fast to be
// real, and one row per request.
ColumnLayout {
    id: root

    required property PingViewModel viewModel

    readonly property bool active: viewModel.running || viewModel.results.length > 0

    // The run's figures, as the summary row shows them and a screen reader is told them.
    readonly property var summary: [
        {label: Tr.network.ping.avg, value: Tr.network.msValue(viewModel.avgMs.toFixed(0)), color: KorvelTheme.tokens.accent},
        {label: Tr.network.ping.min, value: Tr.network.msValue(viewModel.minMs.toFixed(0)), color: KorvelTheme.tokens.positive},
        {label: Tr.network.ping.max, value: Tr.network.msValue(viewModel.maxMs.toFixed(0)), color: KorvelTheme.tokens.positive},
        {label: Tr.network.ping.loss, value: Tr.network.ping.lossValue(viewModel.lossPercent), color: KorvelTheme.tokens.positive}
    ]

    // The end of a run is said to screen readers: its summary, and the warning when it shows.
    readonly property Connections runEnd: Connections {
        target: root.viewModel

        function onEnded() {
            Announcer.say(Spoken.phrase(root.summary.map(cell => cell.label + " " + cell.value)
                .concat(root.viewModel.suspect ? Tr.network.suspectCaveat : "")));
        }
    }

    spacing: 0

    NetworkHostRow {
        Layout.fillWidth: true
        name: "network.ping"
        host: root.viewModel.host
        running: root.viewModel.running
        actionLabel: root.viewModel.running ? Tr.network.ping.pinging : Tr.network.ping.cta
        onHostEdited: host => root.viewModel.host = host
        onStart: root.viewModel.start()
    }

    NetworkEmptyHint {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.inset
        visible: !root.active
        text: Tr.network.ping.emptyHint
    }

    NetworkSummaryRow {
        objectName: "network.ping.summary"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.active
        cells: root.summary
    }

    NetworkCaveatBanner {
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.active && root.viewModel.suspect
        text: Tr.network.suspectCaveat
    }

    KorvelCard {
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.active
        padding: 0

        Column {
            Repeater {
                id: rows

                model: root.viewModel.results

                PingRow {
                    required property var modelData
                    required property int index

                    width: parent ? parent.width : 0
                    seq: modelData.seq
                    rttMs: modelData.rttMs === undefined ? -1 : modelData.rttMs
                    last: index === rows.count - 1 && !root.viewModel.running
                }
            }

            KorvelLabel {
                width: parent.width
                padding: KorvelSizes.spaceMd
                visible: root.viewModel.running && rows.count < 8
                text: Tr.network.ping.probing(rows.count)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    // One request: its number, the TTL column (never known) and the round trip or the timeout; a
    // screen reader reads the three as one line.
    component PingRow: Item {
        id: row

        property int seq
        property real rttMs: -1
        property bool last: false

        implicitHeight: columns.implicitHeight + 2 * KorvelSizes.spaceMd
        Accessible.role: Accessible.StaticText
        Accessible.name: Spoken.phrase([seqLabel.text, ttlLabel.text, rttLabel.text])

        RowLayout {
            id: columns

            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            spacing: 0

            KorvelLabel {
                id: seqLabel

                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: Tr.network.ping.seq(String(row.seq).padStart(2, "0"))
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                id: ttlLabel

                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: Tr.network.ping.ttlNone
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkSecondary
            }

            KorvelLabel {
                id: rttLabel

                Layout.fillWidth: true
                Layout.preferredWidth: 1
                horizontalAlignment: Text.AlignRight
                text: row.rttMs >= 0 ? Tr.network.msValue(row.rttMs.toFixed(1)) : Tr.network.timeout
                mono: true
                size: KorvelSizes.textSmall
                weight: Font.DemiBold
                color: row.rttMs >= 0 ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger
            }
        }

        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }
}
