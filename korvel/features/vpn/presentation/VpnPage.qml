import QtQuick
import QtQuick.Layouts
import Korvel

// The older VPN screen: a simulated session, the fair-use usage card, the hosted servers (a tap
// connects and shows the WireGuard profile as a QR code and as text) and the self-hosted servers.
KorvelScaffold {
    id: root

    property var route
    required property VpnViewModel viewModel

    Item {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            KorvelNavBar {
                objectName: "vpn"
                Layout.fillWidth: true
                title: Tr.vpn.older.title
                trailing: KorvelIconButton {
                    objectName: "vpn.refresh"
                    icon: "reload"
                    iconSize: 18
                    label: Tr.vpn.older.refresh
                    onTap: root.viewModel.refresh()
                }
            }

            KorvelPullToRefresh {
                Layout.fillWidth: true
                Layout.fillHeight: true
                onRefresh: root.viewModel.refresh()

                Flickable {
                    id: list

                    contentWidth: width
                    contentHeight: Math.max(body.implicitHeight + KorvelSizes.spaceXxl, height + 1)
                    boundsBehavior: Flickable.DragOverBounds
                    clip: true

                    ColumnLayout {
                        id: body

                        x: KorvelSizes.spaceXl
                        y: KorvelSizes.spaceSm
                        width: list.width - 2 * KorvelSizes.spaceXl
                        spacing: KorvelSizes.spaceMd

                        KorvelCard {
                            objectName: "vpn.session"
                            Layout.fillWidth: true

                            RowLayout {
                                spacing: KorvelSizes.spaceMd

                                KorvelIcon {
                                    name: "shield"
                                    size: 28
                                    color: root.viewModel.sessionState === "connected" ? KorvelTheme.tokens.positive
                                        : root.viewModel.sessionState === "connecting" ? KorvelTheme.tokens.accentWarm
                                        : root.viewModel.sessionState === "error" ? KorvelTheme.tokens.danger
                                        : KorvelTheme.tokens.inkMuted
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: KorvelSizes.spaceXxs
                                    KorvelLabel {
                                        Layout.fillWidth: true
                                        text: root.viewModel.sessionText
                                        size: KorvelSizes.textBody
                                        weight: Font.DemiBold
                                    }
                                    KorvelLabel {
                                        Layout.fillWidth: true
                                        visible: text !== ""
                                        text: root.viewModel.sessionServer
                                        size: KorvelSizes.textSmall
                                        color: KorvelTheme.tokens.inkSecondary
                                    }
                                }
                                KorvelBtn {
                                    objectName: "vpn.disconnect"
                                    visible: root.viewModel.sessionState === "connected"
                                    variant: "ghost"
                                    size: "sm"
                                    label: Tr.vpn.older.disconnect
                                    onTap: root.viewModel.disconnectSession()
                                }
                            }
                        }

                        Heading {
                            objectName: "vpn.heading.usage"
                            Layout.fillWidth: true
                            text: Tr.vpn.older.usageHeading
                        }

                        UsageCard {
                            objectName: "vpn.usage"
                            Layout.fillWidth: true
                            usage: root.viewModel.usage
                        }

                        Heading {
                            objectName: "vpn.heading.hosted"
                            Layout.fillWidth: true
                            text: Tr.vpn.older.hostedHeading
                        }

                        VpnOlderServerList {
                            Layout.fillWidth: true
                            list: root.viewModel.hosted
                            emptyTitle: Tr.vpn.older.noHostedServers
                            emptyIcon: "server"
                            namePrefix: "vpn.server."
                            onActivated: id => root.viewModel.connectTo(id)
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            Heading {
                                Layout.fillWidth: true
                                text: Tr.vpn.older.myServersHeading
                            }
                            KorvelTextButton {
                                objectName: "vpn.add"
                                icon: "plus"
                                label: Tr.vpn.older.add
                                onTap: root.viewModel.add()
                            }
                        }

                        VpnOlderServerList {
                            Layout.fillWidth: true
                            list: root.viewModel.byo
                            emptyTitle: Tr.vpn.older.noOwnServers
                            emptySubtitle: Tr.vpn.older.noOwnServersHint
                            emptyIcon: "house"
                            namePrefix: "vpn.byo."
                            removable: true
                            onRemove: (id, title) => root.removeDialog.createObject(root, {"nodeId": id, "name": title}).open()
                        }
                    }
                }
            }

            KorvelHomeIndicator {
                Layout.fillWidth: true
            }
        }

        VpnOlderProfile {
            anchors.fill: parent
            viewModel: root.viewModel
        }
    }

    readonly property Component removeDialog: Component {
        KorvelConfirmDialog {
            id: dialog

            property string nodeId
            property string name

            objectName: "vpn.remove"
            title: Tr.vpn.older.removeTitle(dialog.name)
            body: Tr.vpn.older.removeBody
            confirmLabel: Tr.vpn.older.remove
            cancelLabel: Tr.vpn.older.cancel
            confirmVariant: "dangerFilled"
            onConfirmed: root.viewModel.removeByo(dialog.nodeId)
            // Made for one question; gone once answered.
            onClosed: dialog.destroy()
        }
    }

    // A section's heading, worded as given.
    component Heading: KorvelLabel {
        Layout.topMargin: KorvelSizes.spaceSm
        size: KorvelSizes.textSmall
        weight: Font.DemiBold
        color: KorvelTheme.tokens.inkSecondary
    }

    // The fair-use card: the used figure and its reset date, the bar, and a banner near the cap.
    component UsageCard: ColumnLayout {
        id: card

        property var usage: ({})
        readonly property color tint: card.usage.level === "throttled" ? KorvelTheme.tokens.danger
            : card.usage.level === "warning" ? KorvelTheme.tokens.accentWarm : KorvelTheme.tokens.positive

        // A failed usage takes no room at all: the sections around it close up.
        visible: card.usage.state !== "error"
        spacing: KorvelSizes.spaceSm

        KorvelSpinner {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            visible: card.usage.state === "loading"
        }
        RowLayout {
            Layout.fillWidth: true
            visible: card.usage.state === "data"
            KorvelLabel {
                Layout.fillWidth: true
                text: card.usage.used || ""
                weight: Font.DemiBold
            }
            KorvelLabel {
                text: card.usage.resets || ""
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkSecondary
            }
        }
        Rectangle {
            Layout.fillWidth: true
            visible: card.usage.state === "data"
            implicitHeight: 8
            radius: 4
            color: KorvelTheme.tokens.surfaceAlt
            // Anchored, so that it fills from the leading edge in a mirrored layout too.
            Rectangle {
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * (card.usage.ratio || 0)
                radius: 4
                color: card.tint
            }
        }
        Rectangle {
            objectName: "vpn.usage.banner"
            Layout.fillWidth: true
            visible: card.usage.state === "data" && card.usage.level !== "normal"
            implicitHeight: banner.implicitHeight + 2 * KorvelSizes.spaceMd
            radius: 8
            color: Qt.alpha(card.tint, 0.12)
            border.width: 1
            border.color: Qt.alpha(card.tint, 0.4)
            RowLayout {
                id: banner
                x: KorvelSizes.spaceMd
                y: KorvelSizes.spaceMd
                width: parent.width - 2 * KorvelSizes.spaceMd
                spacing: KorvelSizes.spaceSm
                KorvelIcon {
                    Layout.alignment: Qt.AlignTop
                    objectName: "vpn.usage.bannerIcon"
                    name: card.usage.level === "throttled" ? "speedometer" : "warning"
                    size: 18
                    color: card.tint
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    KorvelLabel {
                        Layout.fillWidth: true
                        text: card.usage.bannerTitle || ""
                        weight: Font.DemiBold
                        color: card.tint
                        wrapMode: Text.Wrap
                    }
                    KorvelLabel {
                        Layout.fillWidth: true
                        text: card.usage.bannerBody || ""
                        size: KorvelSizes.textSmall
                        color: card.tint
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
