pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// The hops to the host as they arrive, with a warning when the target answers within two hops.
ColumnLayout {
    id: root

    required property TracerouteViewModel viewModel

    readonly property bool active: viewModel.running || viewModel.hops.length > 0

    // The end of a trace is said to screen readers: its last hop as its row reads, and the warning
    // when it shows.
    readonly property Connections runEnd: Connections {
        target: root.viewModel

        function onEnded() {
            const last = root.viewModel.hops[root.viewModel.hops.length - 1];
            Announcer.say(Spoken.phrase([root.spokenHop(root.hopTexts(last)),
                root.viewModel.suspect ? Tr.network.suspectCaveat : ""]));
        }
    }

    // A hop's texts as its row shows them: the ttl, who answered, the reverse name in upper case
    // (empty without one), and the round trip or what stands in for it.
    function hopTexts(hop) {
        const answered = hop.address !== undefined;
        return {
            ttl: String(hop.ttl).padStart(2, "0"),
            address: answered ? hop.address : "* * *",
            reverseName: hop.reverseName !== undefined ? hop.reverseName.toUpperCase() : "",
            time: hop.rttMs !== undefined ? Tr.network.msValue(hop.rttMs.toFixed(1))
                : answered ? "—" : Tr.network.timeout
        };
    }

    // A hop as a screen reader hears it: its texts (`hopTexts`) as one line.
    function spokenHop(texts) {
        return Spoken.phrase([texts.ttl, texts.address, texts.reverseName, texts.time]);
    }

    spacing: 0

    NetworkHostRow {
        Layout.fillWidth: true
        name: "network.trace"
        host: root.viewModel.host
        running: root.viewModel.running
        actionLabel: root.viewModel.running ? Tr.network.trace.tracing : Tr.network.trace.cta
        onHostEdited: host => root.viewModel.host = host
        onStart: root.viewModel.start()
    }

    NetworkEmptyHint {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.inset
        visible: !root.active
        text: Tr.network.trace.emptyHint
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
                id: hops

                model: root.viewModel.hops

                HopRow {
                    required property var modelData
                    required property int index

                    width: parent ? parent.width : 0
                    hop: modelData
                    last: index === hops.count - 1 && !root.viewModel.running
                }
            }

            KorvelLabel {
                width: parent.width
                padding: KorvelSizes.spaceMd
                visible: root.viewModel.running
                text: Tr.network.trace.probing(hops.count + 1)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    // One hop: its TTL, who answered (with the reverse name) and the round trip, a dash for a
    // time-exceeded answer, or the timeout when nobody answered. A screen reader reads the hop as
    // one line.
    component HopRow: Item {
        id: row

        property var hop: ({})
        property bool last: false

        readonly property var texts: root.hopTexts(hop)
        readonly property bool answered: hop.address !== undefined
        readonly property bool timed: hop.rttMs !== undefined

        implicitHeight: columns.implicitHeight + 2 * KorvelSizes.inset
        Accessible.role: Accessible.StaticText
        Accessible.name: root.spokenHop(row.texts)

        RowLayout {
            id: columns

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: 0

            KorvelLabel {
                Layout.preferredWidth: 28
                Layout.alignment: Qt.AlignTop
                text: row.texts.ttl
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkMuted
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                Layout.rightMargin: KorvelSizes.spaceSm
                Layout.alignment: Qt.AlignTop
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.texts.address
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    color: row.answered ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    visible: row.hop.reverseName !== undefined
                    text: row.texts.reverseName
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }

            KorvelLabel {
                Layout.alignment: Qt.AlignTop
                text: row.texts.time
                mono: true
                size: KorvelSizes.textSmall
                weight: Font.DemiBold
                color: !row.timed ? KorvelTheme.tokens.danger
                    : row.hop.reached ? KorvelTheme.tokens.accent : KorvelTheme.tokens.positive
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
