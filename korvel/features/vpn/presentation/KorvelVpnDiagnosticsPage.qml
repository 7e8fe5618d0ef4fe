import QtQuick
import QtQuick.Layouts
import Korvel

// The developer's view of the VPN side: the live probe, the proxy-core probe, the picked server,
// the session tokens, the subscriptions' link report, the node API settings, the target node's
// match and the VPN log.
KorvelScaffold {
    id: root

    property var route
    required property KorvelVpnDiagnosticsViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "diagnostics"
            Layout.fillWidth: true
            title: "VPN Diagnostics"
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceLg
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceLg
                spacing: 10

                VpnLiveDiagCard {
                    objectName: "diagnostics.liveDiag"
                    Layout.fillWidth: true
                    padding: KorvelSizes.spaceMd
                    model: root.viewModel.liveDiag
                }

                Panel {
                    title: "XRAY PROBE"
                    actions: [
                        TextAction {
                            objectName: "diagnostics.run"
                            label: root.viewModel.probeRunning ? "RUNNING" : "RUN"
                            color: root.viewModel.probeRunning ? KorvelTheme.tokens.inkMuted : KorvelTheme.tokens.accent
                            onTap: root.viewModel.runProbe()
                        }
                    ]
                    Mono {
                        text: "activeCore=mihomo"
                        color: KorvelTheme.tokens.live
                    }
                    Mono {
                        objectName: "diagnostics.probeResult"
                        text: root.viewModel.probeResult
                        color: root.viewModel.probeRunning ? KorvelTheme.tokens.inkMuted
                            : root.viewModel.probeFailed ? KorvelTheme.tokens.danger : KorvelTheme.tokens.ink
                    }
                    Mono {
                        text: "Runner-only load/version check. Does not start VPN or touch PacketTunnel."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                Panel {
                    title: "CURRENT NODE"
                    actions: [
                        Mono {
                            text: root.viewModel.node.source
                            color: root.viewModel.node.source === "SELECTED" ? KorvelTheme.tokens.live : KorvelTheme.tokens.accent
                        }
                    ]
                    TokenRow {
                        label: "label"
                        value: root.viewModel.node.label
                        present: root.viewModel.node.labelPresent
                        onCopy: root.viewModel.copyNode("label")
                    }
                    TokenRow {
                        label: "uri"
                        value: root.viewModel.node.uriShown
                        present: root.viewModel.node.uriPresent
                        onCopy: root.viewModel.copyNode("uri")
                    }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: KorvelSizes.spaceMd
                        TextAction {
                            objectName: "diagnostics.node.xray"
                            visible: root.viewModel.node.uriPresent
                            label: "COPY XRAY JSON"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyNode("xray")
                        }
                        TextAction {
                            label: "COPY SUMMARY"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyNode("summary")
                        }
                    }
                    Mono {
                        visible: root.viewModel.node.serviceNote
                        text: "Service nodes are fetched at connect time; connect once, then this panel shows the actual URI used."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                Panel {
                    title: "AUTH TOKEN"
                    actions: [
                        Mono {
                            text: root.viewModel.tokens.signedIn ? "SIGNED IN" : "NO SESSION"
                            color: root.viewModel.tokens.signedIn ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
                        }
                    ]
                    TokenRow {
                        label: "access_token"
                        value: root.viewModel.tokens.access
                        present: root.viewModel.tokens.accessPresent
                        onCopy: root.viewModel.copyToken("access")
                    }
                    TokenRow {
                        label: "refresh_token"
                        value: root.viewModel.tokens.refresh
                        present: root.viewModel.tokens.refreshPresent
                        onCopy: root.viewModel.copyToken("refresh")
                    }
                    Mono {
                        text: "Dev only: token is shown truncated; COPY puts the full value on clipboard."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                Panel {
                    title: "REMOTE CONFIG"
                    actions: [
                        TextAction {
                            visible: root.viewModel.config.state !== "loading"
                            label: root.viewModel.config.state === "error" ? "RETRY" : "REFRESH"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.reloadConfig()
                        },
                        TextAction {
                            visible: root.viewModel.config.state === "data"
                            label: "COPY"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyConfig()
                        },
                        Mono {
                            visible: root.viewModel.config.state === "loading"
                            text: "LOADING"
                            color: KorvelTheme.tokens.inkMuted
                        }
                    ]
                    Mono {
                        visible: root.viewModel.config.state === "error"
                        text: root.viewModel.config.error || ""
                        color: KorvelTheme.tokens.danger
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: root.viewModel.config.state === "data"
                        Mono {
                            Layout.fillWidth: true
                            text: root.viewModel.config.summary || ""
                        }
                        Mono {
                            text: root.viewModel.config.parse || ""
                            color: root.viewModel.config.parseOk ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
                        }
                    }
                    Mono {
                        visible: root.viewModel.config.state === "data" && root.viewModel.config.subscriptions.length === 0
                        text: "No VPN subscriptions returned."
                        color: KorvelTheme.tokens.inkMuted
                    }
                    Repeater {
                        model: root.viewModel.config.state === "data" ? root.viewModel.config.subscriptions : []

                        ColumnLayout {
                            id: block

                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            spacing: 2

                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: KorvelTheme.tokens.hairline
                            }
                            Mono {
                                text: block.modelData.title
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }
                            Mono {
                                text: block.modelData.status
                                color: block.modelData.failed ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
                            }
                            Mono {
                                visible: block.modelData.empty
                                text: "No nodes in config payload."
                                color: KorvelTheme.tokens.inkMuted
                            }
                            Repeater {
                                model: block.modelData.nodes

                                ColumnLayout {
                                    id: nodeRow

                                    required property var modelData
                                    Layout.fillWidth: true
                                    spacing: 0

                                    RowLayout {
                                        Layout.fillWidth: true
                                        Mono {
                                            Layout.fillWidth: true
                                            text: nodeRow.modelData.line
                                            elide: Text.ElideRight
                                            wrapMode: Text.NoWrap
                                            color: nodeRow.modelData.error !== "" ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
                                        }
                                        TextAction {
                                            visible: nodeRow.modelData.canTest
                                            label: "TEST"
                                            color: KorvelTheme.tokens.accent
                                            onTap: root.viewModel.testNode(block.index, nodeRow.modelData.position)
                                        }
                                    }
                                    Mono {
                                        visible: nodeRow.modelData.remark !== ""
                                        text: nodeRow.modelData.remark
                                        color: KorvelTheme.tokens.inkMuted
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                    }
                                    Mono {
                                        visible: nodeRow.modelData.error !== ""
                                        text: nodeRow.modelData.error
                                        color: KorvelTheme.tokens.danger
                                        maximumLineCount: 3
                                    }
                                }
                            }
                        }
                    }
                }

                Panel {
                    title: "V2RAYSOCKS API"
                    actions: [
                        Mono {
                            text: "NOT CONFIGURED"
                            color: KorvelTheme.tokens.danger
                        }
                    ]
                    Mono {
                        text: root.viewModel.nodeApiMissing
                        color: KorvelTheme.tokens.danger
                    }
                    Mono {
                        text: "Set KORVEL_V2RAYSOCKS_TOKEN and KORVEL_V2RAYSOCKS_NODE_ID. Default node_type is v2ray."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                Panel {
                    title: "TARGET SUBLINK NODE"
                    actions: [
                        TextAction {
                            visible: root.viewModel.target.state !== "loading"
                            label: root.viewModel.target.state === "error" ? "RETRY" : "REFRESH"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.reloadTarget()
                        },
                        TextAction {
                            visible: root.viewModel.target.state === "data"
                            label: "COPY SAFE"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyTarget("safe")
                        },
                        Mono {
                            visible: root.viewModel.target.state === "loading"
                            text: "LOADING"
                            color: KorvelTheme.tokens.inkMuted
                        }
                    ]
                    Mono {
                        visible: root.viewModel.target.state === "error"
                        text: root.viewModel.target.error || ""
                        color: KorvelTheme.tokens.danger
                    }
                    Mono {
                        visible: root.viewModel.target.state === "data"
                        text: root.viewModel.target.line || ""
                    }
                    Mono {
                        visible: root.viewModel.target.state === "data"
                        text: root.viewModel.target.label || ""
                        color: KorvelTheme.tokens.inkMuted
                        maximumLineCount: 2
                    }
                    Mono {
                        visible: root.viewModel.target.state === "data" && !root.viewModel.target.matched
                        text: "No matching remark found."
                        color: KorvelTheme.tokens.danger
                    }
                    Mono {
                        visible: root.viewModel.target.matched === true
                        text: root.viewModel.target.matchLine || ""
                        color: KorvelTheme.tokens.live
                    }
                    Mono {
                        visible: root.viewModel.target.matched === true
                        text: root.viewModel.target.matchSummary || ""
                        color: KorvelTheme.tokens.inkMuted
                        maximumLineCount: 4
                    }
                    RowLayout {
                        visible: root.viewModel.target.matched === true
                        spacing: KorvelSizes.spaceMd
                        TextAction {
                            label: "COPY URI"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyTarget("uri")
                        }
                        TextAction {
                            visible: root.viewModel.target.hasVmessJson === true
                            label: "COPY VMESS JSON"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyTarget("vmess")
                        }
                        TextAction {
                            objectName: "diagnostics.target.xray"
                            label: "COPY XRAY JSON"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyTarget("xray")
                        }
                    }
                }

                VpnLogPanel {
                    objectName: "diagnostics.log"
                    Layout.fillWidth: true
                    padding: KorvelSizes.spaceMd
                    model: root.viewModel.logPanel
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    component Mono: KorvelLabel {
        Layout.fillWidth: true
        mono: true
        size: KorvelSizes.textMeta
        wrapMode: Text.Wrap
    }

    // A tappable monospaced label; the whole label takes the tap.
    component TextAction: KorvelLabel {
        id: action

        property string label
        signal tap()

        text: action.label
        mono: true
        size: KorvelSizes.textMeta
        weight: Font.DemiBold
        activeFocusOnTab: action.visible
        Accessible.role: Accessible.Button
        Accessible.name: action.label
        Accessible.onPressAction: action.tap()
        Keys.onReturnPressed: action.tap()
        Keys.onEnterPressed: action.tap()
        Keys.onSpacePressed: action.tap()

        MouseArea {
            anchors.fill: parent
            anchors.margins: -KorvelSizes.spaceXs
            cursorShape: Qt.PointingHandCursor
            onClicked: action.tap()
        }
        KorvelFocusRing {}
    }

    // A label in a fixed 92-pixel column, the value on one line and its COPY action.
    component TokenRow: RowLayout {
        id: tokenRow

        property string label
        property string value
        property bool present: false
        signal copy()

        Layout.fillWidth: true
        spacing: KorvelSizes.spaceSm

        // Tight letters, so the longest label ("refresh_token") fits its column whole.
        KorvelLabel {
            objectName: "diagnostics.row." + tokenRow.label
            Layout.preferredWidth: 92
            Layout.maximumWidth: 92
            text: tokenRow.label
            mono: true
            size: KorvelSizes.textLabel
            letter: 0.04
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }
        KorvelLabel {
            Layout.fillWidth: true
            text: tokenRow.value
            mono: true
            size: KorvelSizes.textMeta
            color: tokenRow.present ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }
        TextAction {
            Layout.fillWidth: false
            label: "COPY"
            color: tokenRow.present ? KorvelTheme.tokens.live : KorvelTheme.tokens.inkMuted
            enabled: tokenRow.present
            onTap: if (tokenRow.present) tokenRow.copy()
        }
    }

    // A card: the title at the left of its header, the header's actions at the right, then the body.
    component Panel: Rectangle {
        id: panel

        property string title
        property alias actions: actionRow.children
        default property alias content: column.data

        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 2 * KorvelSizes.spaceMd
        radius: 12
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        ColumnLayout {
            id: column

            x: KorvelSizes.spaceMd
            y: KorvelSizes.spaceMd
            width: panel.width - 2 * KorvelSizes.spaceMd
            spacing: KorvelSizes.spaceXs

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceMd
                KorvelLabel {
                    Layout.fillWidth: true
                    text: panel.title
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.18
                    color: KorvelTheme.tokens.inkMuted
                }
                Row {
                    id: actionRow

                    spacing: KorvelSizes.spaceMd
                }
            }
        }
    }
}
