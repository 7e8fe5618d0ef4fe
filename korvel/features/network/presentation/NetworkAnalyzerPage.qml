pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// The network analyzer: a header, the row of tabs and the one panel of the chosen tab. A panel
// (and whatever it runs) goes when another tab is chosen.
KorvelScaffold {
    id: root

    property var route
    required property NetworkAnalyzerViewModel viewModel

    readonly property var panelPages: ["NetworkMonitorPanel.qml", "NetworkSignalPanel.qml", "NetworkPingPanel.qml",
        "NetworkTraceroutePanel.qml", "NetworkTransportPanel.qml"]

    // Builds the panel of the current tab around the view model the analyzer made for it; a tab
    // change with the same panel (developer mode switched) keeps it.
    function showPanel() {
        if (panel.shown === root.viewModel.panel)
            return;
        panel.shown = root.viewModel.panel;
        panel.setSource(root.panelPages[root.viewModel.tab], {"viewModel": panel.shown});
    }

    Component.onCompleted: showPanel()

    ColumnLayout {
        spacing: 0

        Connections {
            target: root.viewModel

            function onTabChanged() {
                root.showPanel();
            }
        }

        KorvelNavBar {
            objectName: "network"
            Layout.fillWidth: true
            title: Tr.network.title
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceLg
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: page
            }

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: 0

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.network.eyebrow
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.22
                    weight: Font.Medium
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelSpanLabel {
                    objectName: "network.hero"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    spans: [{"text": Tr.network.hero.prefix}, {"text": Tr.network.hero.accent, "tint": "accent"}]
                    Accessible.role: Accessible.Heading
                    Accessible.name: Tr.network.hero.prefix + Tr.network.hero.accent
                    size: 34
                    letter: -0.03
                    weight: Font.Bold
                    lineHeightFactor: 1.02
                    wrapMode: Text.Wrap
                }

                KorvelChoiceGroup {
                    id: tabGroup

                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.inset
                    tabs: true
                    current: root.viewModel.tab
                    onPicked: index => root.viewModel.select(index)

                    RowLayout {
                        anchors.fill: parent
                        spacing: 6

                        TabCell {
                            index: NetworkTab.Monitor
                            key: "monitor"
                            name: Tr.network.tabs.monitor
                        }

                        TabCell {
                            index: NetworkTab.Signal
                            key: "signal"
                            name: Tr.network.tabs.signal
                        }

                        TabCell {
                            index: NetworkTab.Ping
                            key: "ping"
                            name: Tr.network.tabs.ping
                        }

                        TabCell {
                            index: NetworkTab.Traceroute
                            key: "traceroute"
                            name: Tr.network.tabs.traceroute
                        }

                        TabCell {
                            visible: root.viewModel.showTransport
                            index: NetworkTab.Transport
                            key: "transport"
                            name: Tr.network.tabs.transport
                        }
                    }
                }

                Loader {
                    id: panel

                    property QtObject shown: null

                    objectName: "network.panel"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.inset
                    Layout.bottomMargin: KorvelSizes.spaceLg
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // One tab: its label on one line, the chosen one boxed in the accent; a label wider than its
    // cell (a long word in some locales) is set smaller until it fits whole. Every cell takes the
    // row's height, the tallest label's, so that a label in another script (a Latin word among
    // Arabic ones) does not leave its box shorter.
    component TabCell: KorvelChoice {
        id: cell

        property string key

        group: tabGroup
        objectName: "network.tab." + key
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.fillHeight: true
        implicitHeight: caption.implicitHeight + 24

        Rectangle {
            anchors.fill: parent
            color: cell.selected ? KorvelTheme.tokens.surface : "transparent"
            border.width: cell.selected ? 1.5 : 1
            border.color: cell.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        }

        KorvelLabel {
            id: caption

            anchors.centerIn: parent
            width: parent.width - 4
            text: cell.name
            fontSizeMode: Text.HorizontalFit
            // The style's size is set in points.
            minimumPointSize: 4
            mono: true
            size: root.viewModel.showTransport ? KorvelSizes.textCaption : KorvelSizes.textLabel
            letter: 0.16
            weight: Font.DemiBold
            color: cell.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkSecondary
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
