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

                VpnDiagPanel {
                    title: "XRAY PROBE"
                    actions: [
                        VpnDiagAction {
                            objectName: "diagnostics.run"
                            label: root.viewModel.probeRunning ? "RUNNING" : "RUN"
                            color: root.viewModel.probeRunning ? KorvelTheme.tokens.inkMuted : KorvelTheme.tokens.accent
                            onTap: root.viewModel.runProbe()
                        }
                    ]
                    VpnDiagMono {
                        text: "activeCore=mihomo"
                        color: KorvelTheme.tokens.live
                    }
                    VpnDiagMono {
                        objectName: "diagnostics.probeResult"
                        text: root.viewModel.probeResult
                        color: root.viewModel.probeRunning ? KorvelTheme.tokens.inkMuted
                            : root.viewModel.probeFailed ? KorvelTheme.tokens.danger : KorvelTheme.tokens.ink
                    }
                    VpnDiagMono {
                        text: "Runner-only load/version check. Does not start VPN or touch PacketTunnel."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                VpnDiagPanel {
                    title: "CURRENT NODE"
                    actions: [
                        VpnDiagMono {
                            text: root.viewModel.node.source
                            color: root.viewModel.node.source === "SELECTED" ? KorvelTheme.tokens.live : KorvelTheme.tokens.accent
                        }
                    ]
                    VpnDiagTokenRow {
                        label: "label"
                        value: root.viewModel.node.label
                        present: root.viewModel.node.labelPresent
                        onCopy: root.viewModel.copyNode("label")
                    }
                    VpnDiagTokenRow {
                        label: "uri"
                        value: root.viewModel.node.uriShown
                        present: root.viewModel.node.uriPresent
                        onCopy: root.viewModel.copyNode("uri")
                    }
                    Row {
                        Layout.alignment: Qt.AlignRight
                        spacing: KorvelSizes.spaceMd
                        VpnDiagAction {
                            objectName: "diagnostics.node.xray"
                            visible: root.viewModel.node.uriPresent
                            label: "COPY XRAY JSON"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyNode("xray")
                        }
                        VpnDiagAction {
                            label: "COPY SUMMARY"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyNode("summary")
                        }
                    }
                    VpnDiagMono {
                        visible: root.viewModel.node.serviceNote
                        text: "Service nodes are fetched at connect time; connect once, then this panel shows the actual URI used."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                VpnDiagPanel {
                    title: "AUTH TOKEN"
                    actions: [
                        VpnDiagMono {
                            text: root.viewModel.tokens.signedIn ? "SIGNED IN" : "NO SESSION"
                            color: root.viewModel.tokens.signedIn ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
                        }
                    ]
                    VpnDiagTokenRow {
                        label: "access_token"
                        value: root.viewModel.tokens.access
                        present: root.viewModel.tokens.accessPresent
                        onCopy: root.viewModel.copyToken("access")
                    }
                    VpnDiagTokenRow {
                        label: "refresh_token"
                        value: root.viewModel.tokens.refresh
                        present: root.viewModel.tokens.refreshPresent
                        onCopy: root.viewModel.copyToken("refresh")
                    }
                    VpnDiagMono {
                        text: "Dev only: token is shown truncated; COPY puts the full value on clipboard."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                VpnDiagPanel {
                    title: "REMOTE CONFIG"
                    actions: [
                        VpnDiagAction {
                            visible: root.viewModel.config.state !== "loading"
                            label: root.viewModel.config.state === "error" ? "RETRY" : "REFRESH"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.reloadConfig()
                        },
                        VpnDiagAction {
                            visible: root.viewModel.config.state === "data"
                            label: "COPY"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyConfig()
                        },
                        VpnDiagMono {
                            visible: root.viewModel.config.state === "loading"
                            text: "LOADING"
                            color: KorvelTheme.tokens.inkMuted
                        }
                    ]
                    VpnDiagMono {
                        visible: root.viewModel.config.state === "error"
                        text: root.viewModel.config.error || ""
                        color: KorvelTheme.tokens.danger
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        visible: root.viewModel.config.state === "data"
                        VpnDiagMono {
                            Layout.fillWidth: true
                            text: root.viewModel.config.summary || ""
                        }
                        VpnDiagMono {
                            text: root.viewModel.config.parse || ""
                            color: root.viewModel.config.parseOk ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
                        }
                    }
                    VpnDiagMono {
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
                            VpnDiagMono {
                                text: block.modelData.title
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                            }
                            VpnDiagMono {
                                text: block.modelData.status
                                color: block.modelData.failed ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
                            }
                            VpnDiagMono {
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
                                        VpnDiagMono {
                                            Layout.fillWidth: true
                                            text: nodeRow.modelData.line
                                            elide: Text.ElideRight
                                            wrapMode: Text.NoWrap
                                            color: nodeRow.modelData.error !== "" ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
                                        }
                                        VpnDiagAction {
                                            visible: nodeRow.modelData.canTest
                                            label: "TEST"
                                            color: KorvelTheme.tokens.accent
                                            onTap: root.viewModel.testNode(block.index, nodeRow.modelData.position)
                                        }
                                    }
                                    VpnDiagMono {
                                        visible: nodeRow.modelData.remark !== ""
                                        text: nodeRow.modelData.remark
                                        color: KorvelTheme.tokens.inkMuted
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                    }
                                    VpnDiagMono {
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

                VpnDiagPanel {
                    title: "V2RAYSOCKS API"
                    actions: [
                        VpnDiagMono {
                            text: "NOT CONFIGURED"
                            color: KorvelTheme.tokens.danger
                        }
                    ]
                    VpnDiagMono {
                        text: root.viewModel.nodeApiMissing
                        color: KorvelTheme.tokens.danger
                    }
                    VpnDiagMono {
                        text: "Set KORVEL_V2RAYSOCKS_TOKEN and KORVEL_V2RAYSOCKS_NODE_ID. Default node_type is v2ray."
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                VpnDiagPanel {
                    title: "TARGET SUBLINK NODE"
                    actions: [
                        VpnDiagAction {
                            visible: root.viewModel.target.state !== "loading"
                            label: root.viewModel.target.state === "error" ? "RETRY" : "REFRESH"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.reloadTarget()
                        },
                        VpnDiagAction {
                            visible: root.viewModel.target.state === "data"
                            label: "COPY SAFE"
                            color: KorvelTheme.tokens.live
                            onTap: root.viewModel.copyTarget("safe")
                        },
                        VpnDiagMono {
                            visible: root.viewModel.target.state === "loading"
                            text: "LOADING"
                            color: KorvelTheme.tokens.inkMuted
                        }
                    ]
                    VpnDiagMono {
                        visible: root.viewModel.target.state === "error"
                        text: root.viewModel.target.error || ""
                        color: KorvelTheme.tokens.danger
                    }
                    VpnDiagMono {
                        visible: root.viewModel.target.state === "data"
                        text: root.viewModel.target.line || ""
                    }
                    VpnDiagMono {
                        visible: root.viewModel.target.state === "data"
                        text: root.viewModel.target.label || ""
                        color: KorvelTheme.tokens.inkMuted
                        maximumLineCount: 2
                    }
                    VpnDiagMono {
                        visible: root.viewModel.target.state === "data" && !root.viewModel.target.matched
                        text: "No matching remark found."
                        color: KorvelTheme.tokens.danger
                    }
                    VpnDiagMono {
                        visible: root.viewModel.target.matched === true
                        text: root.viewModel.target.matchLine || ""
                        color: KorvelTheme.tokens.live
                    }
                    VpnDiagMono {
                        visible: root.viewModel.target.matched === true
                        text: root.viewModel.target.matchSummary || ""
                        color: KorvelTheme.tokens.inkMuted
                        maximumLineCount: 4
                    }
                    RowLayout {
                        visible: root.viewModel.target.matched === true
                        spacing: KorvelSizes.spaceMd
                        VpnDiagAction {
                            label: "COPY URI"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyTarget("uri")
                        }
                        VpnDiagAction {
                            visible: root.viewModel.target.hasVmessJson === true
                            label: "COPY VMESS JSON"
                            color: KorvelTheme.tokens.accent
                            onTap: root.viewModel.copyTarget("vmess")
                        }
                        VpnDiagAction {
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
}
