import QtQuick
import QtQuick.Layouts
import Korvel

// A parse-only mock-up of the VPN home for the build's VMess test links: always the
// not-connected face, an empty graph and fixed usage.
Rectangle {
    id: root

    property var route
    required property DevQuickVmessViewModel viewModel
    // The mock-up's fixed month: 314 GB of 1 TB.
    readonly property real usageRatio: 0.31

    color: KorvelTheme.tokens.background

    Flickable {
        id: page

        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: body

            x: 20
            width: page.width - 40
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8

                KorvelWordmark {
                    size: 16
                    tone: "technical"
                }
                Item {
                    Layout.fillWidth: true
                }
                KorvelChip {
                    label: root.viewModel.connected ? Tr.vpn.devVmess.active("00:00:00") : Tr.vpn.devVmess.exposed
                    color: root.viewModel.connected ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger
                    leading: Rectangle {
                        width: 6
                        height: 6
                        radius: 3
                        color: root.viewModel.connected ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger
                    }
                }
                Item {
                    objectName: "devVmess.refresh"
                    Layout.leftMargin: 8
                    implicitWidth: 32
                    implicitHeight: 32
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: Tr.vpn.devVmess.refresh
                    Accessible.onPressAction: root.viewModel.restart()
                    Keys.onReturnPressed: root.viewModel.restart()
                    Keys.onEnterPressed: root.viewModel.restart()
                    Keys.onSpacePressed: root.viewModel.restart()

                    Rectangle {
                        anchors.fill: parent
                        color: "transparent"
                        border.width: 1
                        border.color: KorvelTheme.tokens.hairline
                    }
                    KorvelIcon {
                        anchors.centerIn: parent
                        name: "refresh"
                        size: 16
                        color: KorvelTheme.tokens.inkMuted
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.viewModel.restart()
                    }
                    KorvelFocusRing {}
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: root.viewModel.connected ? Tr.vpn.devVmess.placeholder : Tr.vpn.devVmess.noTunnel
                mono: true
                size: 10
                letter: 0.22
                weight: Font.Medium
                color: root.viewModel.connected ? KorvelTheme.tokens.inkSecondary : KorvelTheme.tokens.inkMuted
            }

            Row {
                Layout.fillWidth: true
                Layout.topMargin: 6
                // The mock-up's title, its runs read as one.
                Accessible.role: Accessible.Heading
                Accessible.name: root.viewModel.connected ? Tr.vpn.devVmess.headlineOn + " " + Tr.vpn.devVmess.headlineOnEnd
                                                          : Tr.vpn.devVmess.headlineOff

                HeadlineRun {
                    text: root.viewModel.connected ? Tr.vpn.devVmess.headlineOn : Tr.vpn.devVmess.headlineOff
                    color: root.viewModel.connected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.danger
                }
                HeadlineRun {
                    visible: root.viewModel.connected
                    text: Tr.vpn.devVmess.headlineOnEnd
                }
            }

            KorvelLabel {
                objectName: "devVmess.status"
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: root.viewModel.statusText
                mono: true
                size: 10
                letter: 0.16
                weight: Font.Medium
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }

            KorvelNetworkGraph {
                Layout.fillWidth: true
                Layout.topMargin: 14
                Layout.preferredHeight: 200
                connected: false
                downSamples: root.viewModel.downSamples
                upSamples: root.viewModel.upSamples
            }

            KorvelBtn {
                objectName: "devVmess.connect"
                Layout.fillWidth: true
                Layout.topMargin: 12
                fullWidth: true
                size: "lg"
                tone: "technical"
                variant: root.viewModel.connected ? "secondary" : "primary"
                icon: root.viewModel.connected ? "" : "zap"
                label: root.viewModel.connected ? Tr.vpn.devVmess.disconnect : Tr.vpn.devVmess.connect
                onTap: root.viewModel.restart()
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 14
                implicitHeight: usage.implicitHeight + 24
                color: KorvelTheme.tokens.surface
                border.width: 1
                border.color: KorvelTheme.tokens.hairline

                ColumnLayout {
                    id: usage

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.vpn.devVmess.thisMonth(Tr.vpn.devVmess.usageUsed, Tr.vpn.devVmess.usageCap)
                            mono: true
                            size: 9
                            letter: 0.16
                            color: KorvelTheme.tokens.inkMuted
                        }
                        KorvelLabel {
                            text: Tr.vpn.devVmess.percent(Math.round(root.usageRatio * 100))
                            mono: true
                            size: 9
                            letter: 0.16
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 3
                        color: KorvelTheme.tokens.surfaceAlt
                        // Anchored, so that it fills from the leading edge in a mirrored layout too.
                        Rectangle {
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: parent.width * Math.min(Math.max(root.usageRatio, 0), 1)
                            color: KorvelTheme.tokens.accent
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.bottomMargin: 32
                implicitHeight: egress.implicitHeight + 24
                color: KorvelTheme.tokens.surface
                border.width: 1
                border.color: KorvelTheme.tokens.hairline

                RowLayout {
                    id: egress

                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 12

                    Rectangle {
                        implicitWidth: 32
                        implicitHeight: 24
                        color: KorvelTheme.tokens.surfaceAlt
                        border.width: 1
                        border.color: KorvelTheme.tokens.hairline
                        KorvelLabel {
                            anchors.centerIn: parent
                            text: Tr.vpn.devVmess.placeholder
                            mono: true
                            size: 9
                            weight: Font.DemiBold
                            color: KorvelTheme.tokens.inkSecondary
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.vpn.devVmess.egress
                            mono: true
                            size: 9
                            letter: 0.18
                            color: KorvelTheme.tokens.inkMuted
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.vpn.devVmess.noEgress
                            size: 15
                            weight: Font.DemiBold
                        }
                    }
                    KorvelIcon {
                        name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                        size: 16
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }
        }
    }

    component HeadlineRun: KorvelLabel {
        size: 32
        weight: Font.Bold
        letter: -0.035
        lineHeightFactor: 0.98
    }
}
