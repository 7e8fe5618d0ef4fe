import QtQuick
import QtQuick.Layouts
import Korvel

// The VPN tab: whether the tunnel is up, the live throughput (or the last day's hours), one main
// button that connects to the pick or cancels and disconnects, the period's usage and the egress
// place; in developer mode also the live diagnostics card, the drawer under the headline and the
// VPN log.
KorvelScaffold {
    id: root

    property var route
    required property KorvelVpnHomeViewModel viewModel

    heading: headline

    function tint(name) {
        switch (name) {
        case "accent": return KorvelTheme.tokens.accent
        case "danger": return KorvelTheme.tokens.danger
        case "positive": return KorvelTheme.tokens.positive
        case "inkMuted": return KorvelTheme.tokens.inkMuted
        }
        return KorvelTheme.tokens.ink
    }

    // A pick made in the picker (Connect opens it when nothing is picked) is heard where it shows:
    // the focus coming back to Connect goes on to the egress row, which says the server.
    readonly property string place: root.viewModel.egressPlace
    property string placeWhenLeft
    onVisibleChanged: {
        if (!visible)
            root.placeWhenLeft = root.place;
    }
    onPlaceChanged: root.followPick()

    readonly property Timer pickFollower: Timer {
        interval: 0
        onTriggered: root.followPick()
    }

    function followPick() {
        if (toggle.activeFocus && root.placeWhenLeft !== "" && root.place !== root.placeWhenLeft) {
            root.placeWhenLeft = "";
            egress.forceActiveFocus(Qt.OtherFocusReason);
        }
    }

    // The tunnel's changes and errors are said to screen readers, whichever tab shows.
    readonly property Connections announcements: Connections {
        target: root.viewModel

        function onAnnounce(text) {
            Announcer.say(text);
        }
    }

    Flickable {
        id: list

        contentWidth: width
        contentHeight: body.implicitHeight + KorvelSizes.spaceMd
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ColumnLayout {
            id: body

            x: KorvelSizes.spaceXl
            y: KorvelSizes.spaceSm
            width: list.width - 2 * KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceMd

            RowLayout {
                Layout.fillWidth: true

                KorvelWordmark {
                    size: 16
                    tone: root.viewModel.tone
                }

                Item { Layout.fillWidth: true }

                KorvelChip {
                    id: status

                    objectName: "vpnHome.status"
                    label: root.viewModel.statusText
                    color: root.viewModel.connected ? KorvelTheme.tokens.positive : KorvelTheme.tokens.danger
                    leading: Rectangle {
                        implicitWidth: 6
                        implicitHeight: 6
                        radius: 3
                        color: status.color
                    }
                }
            }

            // The developer elements are made only while developer mode shows them: the first
            // frame of the everyday home leaves them out.
            Loader {
                Layout.fillWidth: true
                active: root.viewModel.liveDiag !== null
                visible: active

                sourceComponent: VpnLiveDiagCard {
                    model: root.viewModel.liveDiag
                }
            }

            // A column rather than a layout: the headline wraps to the width it is given, and a
            // layout kept the height it had measured at a narrower width, leaving a blank under it.
            Column {
                Layout.fillWidth: true
                spacing: 4

                Item {
                    // Told to screen readers: whether the line opens the drawer, and whether it is open.
                    readonly property bool expandable: root.viewModel.eyebrowTappable
                    readonly property bool expanded: root.viewModel.drawerOpen

                    objectName: "vpnHome.eyebrow"
                    width: parent.width
                    implicitHeight: eyebrowRow.implicitHeight
                    activeFocusOnTab: root.viewModel.eyebrowTappable
                    Keys.onSpacePressed: root.viewModel.toggleDrawer()
                    Keys.onReturnPressed: root.viewModel.toggleDrawer()

                    // While it opens the drawer it is a button.
                    Accessible.role: root.viewModel.eyebrowTappable ? Accessible.Button : Accessible.StaticText
                    Accessible.name: root.viewModel.eyebrow
                    Accessible.focusable: root.viewModel.eyebrowTappable
                    Accessible.onPressAction: root.viewModel.toggleDrawer()

                    RowLayout {
                        id: eyebrowRow

                        objectName: "vpnHome.eyebrow.row"
                        // Anchored, so that it starts at the leading edge in a mirrored layout too.
                        anchors.left: parent.left
                        spacing: 4

                        KorvelLabel {
                            text: root.viewModel.eyebrow
                            mono: true
                            size: 10
                            letter: 0.18
                            color: KorvelTheme.tokens.inkMuted
                        }

                        KorvelIcon {
                            visible: root.viewModel.eyebrowTappable
                            name: "chevDown"
                            size: 11
                            color: KorvelTheme.tokens.inkMuted
                            rotation: root.viewModel.drawerOpen ? 180 : 0

                            Behavior on rotation {
                                NumberAnimation { duration: 200 }
                            }
                        }
                    }

                    // The whole line takes the tap, as its focus ring shows.
                    MouseArea {
                        anchors.fill: parent
                        enabled: root.viewModel.eyebrowTappable
                        onClicked: root.viewModel.toggleDrawer()
                    }

                    KorvelFocusRing {}
                }

                KorvelSpanLabel {
                    id: headline

                    objectName: "vpnHome.headline"
                    width: parent.width
                    spans: root.viewModel.headline
                    // The page's title: where it says whether the tunnel is up.
                    Accessible.role: Accessible.Heading
                    Accessible.name: root.viewModel.headlineText
                    size: 28
                    letter: -0.03
                    lineHeightFactor: 1.0
                    wrapMode: Text.Wrap
                }
            }

            Loader {
                Layout.fillWidth: true
                active: root.viewModel.drawer !== null
                visible: active

                sourceComponent: VpnDiagnosticsDrawer {
                    model: root.viewModel.drawer
                }
            }

            Item {
                objectName: "vpnHome.chart"
                Layout.fillWidth: true
                implicitHeight: 160

                KorvelNetworkGraph {
                    objectName: "vpnHome.graph"
                    anchors.fill: parent
                    visible: !root.viewModel.showDay
                    // Read when asked for; a figure that moves every second is never announced.
                    Accessible.role: Accessible.Chart
                    Accessible.name: root.viewModel.graphReadout
                    connected: root.viewModel.connected
                    downSamples: root.viewModel.downSamples
                    upSamples: root.viewModel.upSamples
                }

                // Made only while it is shown: hidden, it would still lay out its labels and load
                // their fonts before the home's first frame.
                Loader {
                    anchors.fill: parent
                    active: root.viewModel.showDay

                    sourceComponent: KorvelHourlyTrafficChart {
                        upHourly: root.viewModel.upHourly
                        downHourly: root.viewModel.downHourly
                        start: root.viewModel.hourlyStart
                    }
                }

                VpnRangeSwitch {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    day: root.viewModel.showDay
                    onPick: day => root.viewModel.showDay = day
                }
            }

            KorvelBtn {
                id: toggle

                objectName: "vpnHome.toggle"
                Layout.fillWidth: true
                fullWidth: true
                size: "lg"
                tone: root.viewModel.tone
                label: root.viewModel.buttonLabel
                variant: root.viewModel.buttonVariant
                icon: root.viewModel.buttonIcon
                onTap: {
                    root.placeWhenLeft = "";
                    root.viewModel.toggle();
                }
                // Once the focus has settled here: moved on while it is being given, it came back.
                onActiveFocusChanged: root.pickFollower.restart()
            }

            KorvelLabel {
                objectName: "vpnHome.error"
                Layout.fillWidth: true
                Layout.topMargin: 8 - body.spacing
                visible: root.viewModel.errorText !== ""
                text: root.viewModel.errorText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                mono: true
                size: 11
                letter: 0.04
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }

            KorvelCard {
                objectName: "vpnHome.usage"
                Layout.fillWidth: true
                // The usage line reads as one: the amounts, the share and any throttle.
                Accessible.role: Accessible.StaticText
                Accessible.name: root.viewModel.usageText

                ColumnLayout {
                    spacing: 6

                    RowLayout {
                        Layout.fillWidth: true

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.usageLeft
                            mono: true
                            size: 9
                            letter: 0.14
                            color: KorvelTheme.tokens.inkMuted
                            opacity: root.viewModel.usageFailed ? 0.7 : 1
                            elide: Text.ElideRight
                        }

                        KorvelLabel {
                            text: root.viewModel.usageRight
                            mono: true
                            size: 9
                            letter: 0.14
                            color: root.tint(root.viewModel.usageRightTint)
                            opacity: root.viewModel.usageFailed ? 0.7 : 1
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 3
                        color: KorvelTheme.tokens.surfaceAlt

                        // Anchored, so that it fills from the leading edge in a mirrored layout too.
                        Rectangle {
                            objectName: "vpnHome.usage.fill"
                            anchors.left: parent.left
                            anchors.top: parent.top
                            anchors.bottom: parent.bottom
                            width: parent.width * root.viewModel.usageRatio
                            visible: root.viewModel.usageFill !== ""
                            color: root.tint(root.viewModel.usageFill)
                        }
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        visible: root.viewModel.usageThrottled !== ""
                        text: root.viewModel.usageThrottled
                        mono: true
                        size: 9
                        letter: 0.14
                        color: KorvelTheme.tokens.danger
                    }
                }
            }

            Item {
                id: egress

                objectName: "vpnHome.egress"
                Layout.fillWidth: true
                implicitHeight: egressCard.implicitHeight
                activeFocusOnTab: true
                onActiveFocusChanged: {
                    if (activeFocus)
                        root.placeWhenLeft = "";
                }
                Keys.onSpacePressed: root.viewModel.openPicker()
                Keys.onReturnPressed: root.viewModel.openPicker()

                Accessible.role: Accessible.Button
                Accessible.name: root.viewModel.pingText === ""
                                 ? Tr.vpn.home.egressSemantics(root.viewModel.egressPlace)
                                 : Tr.vpn.home.egressPingSemantics(root.viewModel.egressPlace, root.viewModel.latencyMs)
                Accessible.focusable: true
                Accessible.onPressAction: root.viewModel.openPicker()

                KorvelCard {
                    id: egressCard

                    anchors.fill: parent

                    RowLayout {
                        spacing: KorvelSizes.spaceMd

                        KorvelLabel {
                            Layout.preferredWidth: 30
                            horizontalAlignment: Text.AlignHCenter
                            text: root.viewModel.egressFlag
                            size: 24
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            KorvelLabel {
                                text: Tr.vpn.home.egressLabel
                                mono: true
                                size: 9
                                color: KorvelTheme.tokens.inkMuted
                            }

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: root.viewModel.egressPlace
                                size: 15
                                weight: Font.DemiBold
                                color: root.viewModel.egressResolved ? KorvelTheme.tokens.ink
                                                                     : KorvelTheme.tokens.inkMuted
                                elide: Text.ElideRight
                            }
                        }

                        KorvelLabel {
                            visible: root.viewModel.pingText !== ""
                            text: root.viewModel.pingText
                            mono: true
                            size: 11
                            color: KorvelTheme.tokens.positive
                        }

                        KorvelIcon {
                            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                            size: 14
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: root.viewModel.openPicker()
                }

                KorvelFocusRing {}
            }

            Loader {
                Layout.fillWidth: true
                Layout.topMargin: 10 - body.spacing
                active: root.viewModel.logPanel !== null
                visible: active

                sourceComponent: VpnLogPanel {
                    model: root.viewModel.logPanel
                }
            }
        }
    }
}
