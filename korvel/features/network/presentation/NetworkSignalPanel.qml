pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Korvel

// The Wi-Fi link, read once a second: the network, the strength with its bars, verdict and
// 40-second history when there is one, and the link's details. A screen reader reads the network
// with its LIVE mark as one text, and the strength with its verdict as another.
ColumnLayout {
    id: root

    required property SignalViewModel viewModel

    spacing: 0

    NetworkLoadingShell {
        Layout.fillWidth: true
        visible: root.viewModel.loading
        label: Tr.network.signal.reading
    }

    NetworkWifiOffPanel {
        objectName: "network.signal.wifiOff"
        Layout.fillWidth: true
        visible: !root.viewModel.loading && !root.viewModel.connected
    }

    KorvelCard {
        Layout.fillWidth: true
        visible: root.viewModel.connected

        ColumnLayout {
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                Accessible.role: Accessible.StaticText
                Accessible.name: ssidLine.text + ", " + Tr.network.signal.live

                KorvelLabel {
                    id: ssidLine

                    Layout.fillWidth: true
                    text: Tr.network.signal.wifiSsid(root.viewModel.ssid !== ""
                        ? root.viewModel.ssid.toUpperCase() : Tr.network.signal.unknownSsid.toUpperCase())
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.22
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Rectangle {
                    implicitWidth: 7
                    implicitHeight: 7
                    radius: 3.5
                    color: KorvelTheme.tokens.positive
                }

                KorvelLabel {
                    text: Tr.network.signal.live
                    mono: true
                    size: KorvelSizes.textLabel
                    weight: Font.DemiBold
                    color: KorvelTheme.tokens.positive
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceSm + KorvelSizes.spaceXxs
                visible: !root.viewModel.hasStrength
                text: Tr.network.signal.unavailableTitle
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                size: 22
                weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: !root.viewModel.hasStrength
                text: Tr.network.signal.unavailableOther
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                size: KorvelSizes.textNote
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceSm
                visible: root.viewModel.hasStrength
                spacing: KorvelSizes.spaceXs
                Accessible.role: Accessible.StaticText
                Accessible.name: root.viewModel.strength + " " + Tr.network.signal.dbmUnit + ", " + root.viewModel.verdict

                KorvelLabel {
                    Layout.alignment: Qt.AlignBottom
                    text: String(root.viewModel.strength)
                    size: 56
                    letter: -0.04
                    weight: Font.Bold
                    color: KorvelTheme.tokens.positive
                }

                KorvelLabel {
                    Layout.alignment: Qt.AlignBottom
                    Layout.bottomMargin: 10
                    Layout.fillWidth: true
                    text: Tr.network.signal.dbmUnit
                    mono: true
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                }

                Row {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 3

                    Repeater {
                        model: 4

                        Rectangle {
                            required property int index

                            anchors.bottom: parent.bottom
                            width: 6
                            height: 10 + 6 * index
                            color: index < root.viewModel.bars ? KorvelTheme.tokens.positive : KorvelTheme.tokens.hairline
                        }
                    }
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceXs
                visible: root.viewModel.hasStrength
                text: root.viewModel.verdict
                size: KorvelSizes.textNote
                color: KorvelTheme.tokens.inkSecondary
            }
        }
    }

    KorvelCard {
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.viewModel.connected && root.viewModel.hasStrength

        ColumnLayout {
            spacing: KorvelSizes.spaceSm

            KorvelLabel {
                text: Tr.network.signal.historyLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            Item {
                id: spark

                // Samples from -90 dBm (the bottom) to -30 dBm (the top), joined left to right.
                readonly property var points: {
                    const values = root.viewModel.history;
                    const result = [];
                    for (let i = 0; values.length > 1 && i < values.length; ++i) {
                        const share = Math.max(0, Math.min(1, (values[i] + 90) / 60));
                        result.push(Qt.point(i * width / (values.length - 1), height - share * height));
                    }
                    return result;
                }

                Layout.fillWidth: true
                implicitHeight: 60

                Shape {
                    anchors.fill: parent

                    ShapePath {
                        strokeColor: Qt.rgba(spark.KorvelTheme.tokens.positive.r, spark.KorvelTheme.tokens.positive.g,
                                             spark.KorvelTheme.tokens.positive.b, 0.15)
                        strokeWidth: 1
                        strokeStyle: ShapePath.DashLine
                        dashPattern: [4, 4]
                        fillColor: "transparent"
                        startX: 0
                        startY: spark.height / 2

                        PathLine { x: spark.width; y: spark.height / 2 }
                    }

                    ShapePath {
                        strokeColor: spark.KorvelTheme.tokens.positive
                        strokeWidth: 1.2
                        capStyle: ShapePath.RoundCap
                        fillColor: "transparent"

                        PathPolyline { path: spark.points }
                    }
                }
            }
        }
    }

    NetworkDetailsTable {
        objectName: "network.signal.details"
        Layout.fillWidth: true
        Layout.topMargin: 10
        visible: root.viewModel.connected
        rows: [
            {label: Tr.network.signal.ssid, value: root.viewModel.ssid !== "" ? root.viewModel.ssid : Tr.network.signal.unknownLocationOff},
            {label: Tr.network.signal.bssid, value: root.viewModel.bssid !== "" ? root.viewModel.bssid : "—"},
            {label: Tr.network.signal.localIp, value: root.viewModel.localIp !== "" ? root.viewModel.localIp : "—"},
            {label: Tr.network.signal.gateway, value: root.viewModel.gateway !== "" ? root.viewModel.gateway : "—"},
            {label: Tr.network.signal.signalLabel, value: root.viewModel.hasStrength
                ? Tr.network.signal.signalValue(root.viewModel.bars, root.viewModel.strength) : Tr.network.signal.unavailable}
        ]
    }
}
