pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// The developer's transport check: one TCP connection and one DNS query over UDP, with their
// outcomes and how each was made. A screen reader reads each outcome as one line.
ColumnLayout {
    id: root

    required property TransportViewModel viewModel

    readonly property var results: viewModel.results

    // The summary row's first cell: the test's status, as it shows and a screen reader is told it.
    readonly property var statusCell: ({
        label: Tr.network.transport.status,
        value: viewModel.running ? Tr.network.transport.running : viewModel.status(),
        color: viewModel.running ? KorvelTheme.tokens.accent
            : results.length === 2 && results.every(r => r.ok) ? KorvelTheme.tokens.positive
            : KorvelTheme.tokens.danger
    })

    // The end of a test is said to screen readers: its status and each outcome as its row reads.
    readonly property Connections testEnd: Connections {
        target: root.viewModel

        function onEnded() {
            Announcer.say(Spoken.phrase([root.statusCell.label + " " + root.statusCell.value]
                .concat(root.results.map(result => root.spokenResult(result)))));
        }
    }

    function resultColor(protocol) {
        const result = root.results.find(r => r.protocol === protocol);
        if (!result)
            return KorvelTheme.tokens.inkMuted;
        return result.ok ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger;
    }

    // A result's right-hand text: the time it took, or OK / FAIL without one.
    function outcome(result) {
        return result.ms !== undefined ? Tr.network.transport.msValue(result.ms)
            : result.ok ? Tr.network.transport.ok : Tr.network.transport.fail;
    }

    // A result as a screen reader hears it: the protocol, the message and the outcome as one line.
    function spokenResult(result) {
        return Spoken.phrase([result.protocol, result.message, root.outcome(result)]);
    }

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: KorvelSizes.spaceSm

        TargetCard {
            name: "network.transport.tcp"
            label: Tr.network.transport.tcpTarget
            host: root.viewModel.tcpHost
            port: root.viewModel.tcpPort
            onHostEdited: text => root.viewModel.tcpHost = text
            onPortEdited: text => root.viewModel.tcpPort = text
        }

        TargetCard {
            name: "network.transport.udp"
            label: Tr.network.transport.udpTarget
            host: root.viewModel.udpHost
            port: root.viewModel.udpPort
            onHostEdited: text => root.viewModel.udpHost = text
            onPortEdited: text => root.viewModel.udpPort = text
        }
    }

    KorvelBtn {
        objectName: "network.transport.run"
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceSm
        fullWidth: true
        label: root.viewModel.running ? Tr.network.transport.testing : Tr.network.transport.run
        variant: root.viewModel.running ? "secondary" : "primary"
        disabled: root.viewModel.running
        onTap: root.viewModel.runTest()
    }

    NetworkEmptyHint {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.inset
        visible: root.results.length === 0 && !root.viewModel.running
        text: Tr.network.transport.emptyHint
    }

    NetworkSummaryRow {
        objectName: "network.transport.summary"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.results.length > 0 || root.viewModel.running
        cells: [
            root.statusCell,
            {label: Tr.network.transport.tcp, value: root.viewModel.resultValue("TCP"), color: root.resultColor("TCP")},
            {label: Tr.network.transport.udp, value: root.viewModel.resultValue("UDP"), color: root.resultColor("UDP")}
        ]
    }

    KorvelCard {
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.results.length > 0 || root.viewModel.running
        padding: 0

        Column {
            Repeater {
                id: rows

                model: root.results

                ResultRow {
                    required property var modelData
                    required property int index

                    width: parent ? parent.width : 0
                    result: modelData
                    last: index === rows.count - 1 && !root.viewModel.running
                }
            }

            KorvelLabel {
                width: parent.width
                padding: KorvelSizes.spaceMd
                visible: root.viewModel.running && rows.count < 2
                text: rows.count === 0 ? Tr.network.transport.openingTcp : Tr.network.transport.waitingUdp
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                mono: true
                size: KorvelSizes.textMeta
                letter: 0.14
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    NetworkDetailsTable {
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.results.length > 0 || root.viewModel.running
        rows: [
            {label: Tr.network.transport.tcpMethod, value: Tr.network.transport.tcpMethodValue},
            {label: Tr.network.transport.udpMethod, value: Tr.network.transport.udpMethodValue},
            {label: Tr.network.transport.udpQuery, value: root.viewModel.queryName}
        ]
    }

    // One target: its caption, the host field and the port field, resting while a test runs. The
    // card is the fields' group, named by the caption, so that a screen reader says which target's
    // host or port has the focus.
    component TargetCard: KorvelCard {
        id: card

        property string name
        property string label
        property string host
        property string port

        signal hostEdited(string text)
        signal portEdited(string text)

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.alignment: Qt.AlignTop
        enabled: !root.viewModel.running
        padding: KorvelSizes.spaceMd
        Accessible.role: Accessible.Grouping
        Accessible.name: label

        ColumnLayout {
            spacing: KorvelSizes.spaceXs

            KorvelLabel {
                Layout.fillWidth: true
                text: card.label
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.16
                weight: Font.Medium
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }

            KorvelInput {
                objectName: card.name + ".host"
                Layout.fillWidth: true
                label: Tr.network.transport.hostHint
                hint: Tr.network.transport.hostHint
                text: card.host
                keyboardType: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                onEdited: text => card.hostEdited(text)
                onAccepted: root.viewModel.runTest()
            }

            KorvelInput {
                objectName: card.name + ".port"
                Layout.fillWidth: true
                label: Tr.network.transport.portHint
                hint: Tr.network.transport.portHint
                text: card.port
                keyboardType: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                onEdited: text => card.portEdited(text)
                onAccepted: root.viewModel.runTest()
            }
        }
    }

    // One probe's outcome: the protocol, its message and the time it took (or OK / FAIL).
    component ResultRow: Item {
        id: row

        property var result: ({})
        property bool last: false

        readonly property color tint: result.ok ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger

        implicitHeight: columns.implicitHeight + 26
        Accessible.role: Accessible.StaticText
        Accessible.name: root.spokenResult(result)

        RowLayout {
            id: columns

            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            anchors.topMargin: 13
            anchors.bottomMargin: 13
            spacing: 0

            KorvelLabel {
                Layout.preferredWidth: 52
                Layout.alignment: Qt.AlignTop
                text: row.result.protocol
                mono: true
                size: KorvelSizes.textSmall
                letter: 0.14
                weight: Font.Bold
                color: row.tint
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.rightMargin: KorvelSizes.spaceSm
                text: row.result.message
                size: KorvelSizes.textNote
                lineHeightFactor: 1.35
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.alignment: Qt.AlignTop
                text: root.outcome(row.result)
                mono: true
                size: KorvelSizes.textSmall
                letter: 0.12
                weight: Font.Bold
                color: row.tint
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
