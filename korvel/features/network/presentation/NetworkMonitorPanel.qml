pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// The VPN session's totals, the (empty) per-destination section and, in developer mode, the
// external proof: TCP connections to fixed targets and the route the engine took for each. A
// screen reader reads each figure, count and target with its label as one text.
ColumnLayout {
    id: root

    required property MonitorViewModel viewModel

    // The proof's counts as its stats show them: how many targets took each route, of all of them.
    readonly property var proofStats: [
        {label: Tr.network.monitor.direct, value: viewModel.proofDirect + "/" + viewModel.proofCount,
         tint: KorvelTheme.tokens.positive},
        {label: Tr.network.monitor.proxy, value: viewModel.proofProxy + "/" + viewModel.proofCount,
         tint: KorvelTheme.tokens.accent}
    ]
    // The note under the results while some route was not captured; empty otherwise.
    readonly property string uncapturedNote: viewModel.proofUncaptured > 0
        ? Tr.network.monitor.uncapturedNote(viewModel.proofUncaptured) : ""

    // The end of a proof is said to screen readers: its counts, each target that failed as its row
    // reads, and the note when it shows.
    readonly property Connections proofEnd: Connections {
        target: root.viewModel

        function onProofEnded() {
            const failures = group => group.filter(result => !result.connected)
                .map(result => root.spokenProof(root.proofTexts(result)));
            Announcer.say(Spoken.phrase(root.proofStats.map(stat => stat.label + " " + stat.value)
                .concat(failures(root.viewModel.directRegionResults), failures(root.viewModel.overseasResults),
                    root.uncapturedNote)));
        }
    }

    // A target's result as its row shows it: the target, and the route with the time or the failure.
    function proofTexts(result) {
        return {
            target: result.address + ":" + result.port + " · " + result.label,
            route: (result.route === "direct" ? Tr.network.monitor.direct
                : result.route === "proxy" ? Tr.network.monitor.proxy : Tr.network.monitor.routeUnknown) + " · "
                + (result.connected ? Tr.network.monitor.msValue(result.ms) : Tr.network.monitor.tcpFail)
        };
    }

    // A target's result as a screen reader hears it: its two lines (`proofTexts`) as one.
    function spokenProof(texts) {
        return Spoken.phrase([texts.target, texts.route]);
    }

    spacing: 0

    KorvelCard {
        Layout.fillWidth: true
        padding: 0

        RowLayout {
            spacing: 0

            NetworkTotalCell {
                objectName: "network.monitor.upload"
                label: Tr.network.monitor.upload
                value: root.viewModel.uploadValue
                unit: root.viewModel.uploadUnit
                tint: KorvelTheme.tokens.accent
            }

            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: KorvelTheme.tokens.hairline
            }

            NetworkTotalCell {
                objectName: "network.monitor.download"
                label: Tr.network.monitor.download
                value: root.viewModel.downloadValue
                unit: root.viewModel.downloadUnit
                tint: KorvelTheme.tokens.positive
            }

            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: KorvelTheme.tokens.hairline
            }

            NetworkTotalCell {
                label: Tr.network.monitor.destinations
                value: root.viewModel.destinationsValue
                unit: root.viewModel.destinationsUnit
                tint: KorvelTheme.tokens.inkMuted
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceMd
        spacing: KorvelSizes.spaceSm
        Accessible.role: Accessible.Heading
        Accessible.name: perDestination.text + ", " + classified.text

        KorvelLabel {
            id: perDestination

            Layout.fillWidth: true
            text: Tr.network.monitor.perDestination.toUpperCase()
            mono: true
            size: KorvelSizes.textCaption
            letter: 0.16
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }

        KorvelLabel {
            id: classified

            text: Tr.network.monitor.classifiedOnDevice.toUpperCase()
            mono: true
            size: KorvelSizes.textCaption
            letter: 0.16
            color: KorvelTheme.tokens.inkMuted
        }
    }

    KorvelCard {
        Layout.fillWidth: true
        Layout.topMargin: 6
        padding: 0

        KorvelLabel {
            topPadding: 22
            bottomPadding: 22
            text: Tr.network.monitor.noTraffic
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            mono: true
            size: KorvelSizes.textLabel
            color: KorvelTheme.tokens.inkFaint
            horizontalAlignment: Text.AlignHCenter
        }
    }

    KorvelCard {
        objectName: "network.monitor.proof"
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceMd
        visible: root.viewModel.developer
        padding: KorvelSizes.inset

        ColumnLayout {
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0

                    KorvelLabel {
                        text: Tr.network.monitor.proofTitle
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        mono: true
                        size: KorvelSizes.textCaption
                        letter: 0.18
                        color: KorvelTheme.tokens.inkMuted
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 5
                        text: Tr.network.monitor.proofBody
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        size: KorvelSizes.textSmall
                        lineHeightFactor: 1.35
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: KorvelSizes.spaceXs
                        text: Tr.network.monitor.proofMode(root.viewModel.modeText)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        mono: true
                        size: KorvelSizes.textCaption
                        color: KorvelTheme.tokens.inkFaint
                        wrapMode: Text.Wrap
                    }
                }

                KorvelSpinner {
                    Layout.alignment: Qt.AlignTop
                    visible: root.viewModel.proofRunning
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceMd
                spacing: 0

                ProofStat {
                    figure: root.proofStats[0]
                }

                Rectangle {
                    Layout.fillHeight: true
                    implicitWidth: 1
                    color: KorvelTheme.tokens.hairline
                }

                ProofStat {
                    figure: root.proofStats[1]
                }
            }

            KorvelBtn {
                objectName: "network.monitor.runProof"
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceMd
                fullWidth: true
                variant: "tonal"
                size: "md"
                tone: "technical"
                label: root.viewModel.proofRunning ? Tr.network.monitor.testing : Tr.network.monitor.run
                disabled: root.viewModel.proofRunning
                onTap: root.viewModel.runProof()
            }

            ProofGroup {
                Layout.topMargin: KorvelSizes.spaceMd
                visible: root.viewModel.proofCount > 0
                title: Tr.network.monitor.directTargets
                results: root.viewModel.directRegionResults
            }

            ProofGroup {
                Layout.topMargin: 10
                visible: root.viewModel.proofCount > 0
                title: Tr.network.monitor.overseasControls
                results: root.viewModel.overseasResults
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceSm
                visible: text !== ""
                text: root.uncapturedNote
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkFaint
                wrapMode: Text.Wrap
            }
        }
    }

    KorvelLabel {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.inset
        text: Tr.network.monitor.note
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        mono: true
        size: KorvelSizes.textMicro
        color: KorvelTheme.tokens.inkFaint
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    // One count of the proof: the route's label over "<count>/<total>", on a faint box of its colour.
    component ProofStat: Rectangle {
        id: stat

        // One of the panel's proof stats: {label, value, tint}.
        required property var figure

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 21
        color: Qt.rgba(figure.tint.r, figure.tint.g, figure.tint.b, 0.08)
        Accessible.role: Accessible.StaticText
        Accessible.name: figure.label + " " + figure.value

        ColumnLayout {
            id: statColumn

            x: KorvelSizes.spaceMd
            y: 10
            width: stat.width - 2 * KorvelSizes.spaceMd
            spacing: 5

            KorvelLabel {
                text: stat.figure.label
                mono: true
                size: KorvelSizes.textCaption
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                objectName: "network.monitor.stat." + stat.figure.label
                text: stat.figure.value
                mono: true
                size: 18
                weight: Font.Bold
                color: stat.figure.tint
            }
        }
    }

    // The results of one group of targets under its title.
    component ProofGroup: ColumnLayout {
        id: group

        property string title
        property var results: []

        Layout.fillWidth: true
        spacing: 6

        KorvelLabel {
            Layout.bottomMargin: 1
            text: group.title.toUpperCase()
            Accessible.role: Accessible.Heading
            Accessible.name: text
            mono: true
            size: KorvelSizes.textLabel
            letter: 0.18
            weight: Font.Bold
            color: KorvelTheme.tokens.inkMuted
        }

        Repeater {
            model: group.results

            ProofRow {
                required property var modelData

                Layout.fillWidth: true
                result: modelData
            }
        }
    }

    // One target: the route's mark, the target, and the route with the time or the failure.
    component ProofRow: RowLayout {
        id: proofRow

        property var result: ({})

        readonly property var texts: root.proofTexts(result)
        readonly property color tint: result.route === "direct" ? KorvelTheme.tokens.positive
            : result.route === "proxy" ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkFaint

        spacing: KorvelSizes.spaceSm
        Accessible.role: Accessible.StaticText
        Accessible.name: root.spokenProof(proofRow.texts)

        KorvelIcon {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 16
            implicitHeight: 16
            size: 16
            name: proofRow.result.route === "direct" ? "split" : proofRow.result.route === "proxy" ? "shield" : "help"
            color: proofRow.tint
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            KorvelLabel {
                Layout.fillWidth: true
                text: proofRow.texts.target
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: proofRow.texts.route
                mono: true
                size: KorvelSizes.textCaption
                color: proofRow.tint
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
