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
                    icon: "refresh"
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

                        ServerList {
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
                            KorvelBtn {
                                objectName: "vpn.add"
                                variant: "ghost"
                                size: "sm"
                                icon: "plus"
                                label: Tr.vpn.older.add
                                onTap: root.viewModel.add()
                            }
                        }

                        ServerList {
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

        // The WireGuard profile of the connected server, for the system WireGuard app.
        Rectangle {
            objectName: "vpn.profile"
            anchors.fill: parent
            visible: root.viewModel.profileConfig !== ""
            color: KorvelTheme.tokens.background
            z: 10

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                KorvelNavBar {
                    objectName: "vpn.profile"
                    Layout.fillWidth: true
                    title: root.viewModel.profileTitle
                    showBack: true
                    onBack: root.viewModel.closeProfile()
                }

                Flickable {
                    id: profileScroll

                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: width
                    contentHeight: profileBody.implicitHeight + KorvelSizes.spaceXxl
                    clip: true

                    ColumnLayout {
                        id: profileBody

                        x: KorvelSizes.spaceXl
                        width: profileScroll.width - 2 * KorvelSizes.spaceXl
                        spacing: KorvelSizes.spaceMd

                        KorvelLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Tr.vpn.older.profileHeading
                            size: KorvelSizes.textTitle
                            weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Tr.vpn.older.profileNote
                            size: KorvelSizes.textSmall
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 240 + 32
                            implicitHeight: 240 + 32
                            radius: 12
                            color: "#FFFFFF"
                            KorvelQrCode {
                                objectName: "vpn.profile.qr"
                                anchors.centerIn: parent
                                width: 240
                                height: 240
                                text: root.viewModel.profileConfig
                            }
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.vpn.older.pasteHeading
                            size: KorvelSizes.textBody
                            weight: Font.DemiBold
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: configText.implicitHeight + 2 * KorvelSizes.spaceMd
                            radius: KorvelSizes.radiusMd
                            color: Qt.rgba(0, 0, 0, 0.55)
                            TextEdit {
                                id: configText
                                objectName: "vpn.profile.config"
                                x: KorvelSizes.spaceMd
                                y: KorvelSizes.spaceMd
                                width: parent.width - 2 * KorvelSizes.spaceMd
                                text: root.viewModel.profileConfig
                                readOnly: true
                                selectByMouse: true
                                wrapMode: TextEdit.WrapAnywhere
                                font: KorvelText.monoFont(12, NaN, Font.Normal)
                                color: "#E9EEF3"
                            }
                        }
                        KorvelBtn {
                            objectName: "vpn.profile.copy"
                            Layout.fillWidth: true
                            fullWidth: true
                            icon: "copy"
                            label: Tr.vpn.older.copyConfig
                            onTap: root.viewModel.copyConfig()
                        }
                    }
                }
            }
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

    // A list's states: a spinner while loading, its error, its empty tile or its rows.
    component ServerList: ColumnLayout {
        id: servers

        property var list: ({})
        property string emptyTitle
        property string emptySubtitle
        property string emptyIcon
        property string namePrefix
        property bool removable: false
        signal activated(string id)
        signal remove(string id, string title)

        spacing: KorvelSizes.spaceSm

        KorvelSpinner {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXxl
            Layout.bottomMargin: KorvelSizes.spaceXxl
            visible: servers.list.state === "loading" && !servers.removable
        }
        Item {
            visible: servers.list.state === "loading" && servers.removable
            implicitHeight: 48
        }
        KorvelCard {
            Layout.fillWidth: true
            visible: servers.list.state === "error"
            RowLayout {
                spacing: KorvelSizes.spaceMd
                KorvelIcon {
                    name: "warning"
                    size: 18
                    color: KorvelTheme.tokens.danger
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: servers.list.error || ""
                    wrapMode: Text.Wrap
                }
            }
        }
        KorvelCard {
            Layout.fillWidth: true
            visible: servers.list.state === "data" && servers.list.rows.length === 0
            padding: 0
            KorvelRow {
                objectName: servers.namePrefix + "empty"
                title: servers.emptyTitle
                subtitle: servers.emptySubtitle
                subtitleLines: 2
                last: true
                leading: servers.emptyIcon !== "" ? emptyIcon : null

                KorvelIcon {
                    id: emptyIcon
                    objectName: servers.namePrefix + "empty.icon"
                    visible: servers.emptyIcon !== ""
                    name: servers.emptyIcon
                    size: 20
                    color: KorvelTheme.tokens.inkSecondary
                }
            }
        }
        Repeater {
            model: servers.list.state === "data" ? servers.list.rows : []

            KorvelCard {
                id: tile

                required property var modelData
                Layout.fillWidth: true
                padding: 0

                KorvelRow {
                    objectName: servers.namePrefix + tile.modelData.id
                    title: tile.modelData.title
                    subtitle: tile.modelData.subtitle
                    tappable: !servers.removable
                    last: true
                    onTap: servers.activated(tile.modelData.id)
                    leading: kindIcon
                    trailing: servers.removable ? removeAction : stateIcon

                    // A hosted server is a place on the globe; an own server is up or at home.
                    KorvelIcon {
                        id: kindIcon
                        objectName: servers.namePrefix + tile.modelData.id + ".icon"
                        name: !servers.removable ? "globe" : tile.modelData.online ? "checkCircle" : "house"
                        size: 20
                        color: servers.removable && tile.modelData.online ? KorvelTheme.tokens.positive
                                                                          : KorvelTheme.tokens.inkSecondary
                    }
                    KorvelIcon {
                        id: stateIcon
                        objectName: servers.namePrefix + tile.modelData.id + ".state"
                        visible: !servers.removable
                        name: tile.modelData.connected ? "checkCircle" : "play"
                        size: 18
                        color: tile.modelData.connected ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
                    }
                    KorvelIconButton {
                        id: removeAction
                        objectName: servers.namePrefix + tile.modelData.id + ".remove"
                        visible: servers.removable
                        icon: "x"
                        iconSize: 18
                        label: Tr.vpn.older.remove
                        onTap: servers.remove(tile.modelData.id, tile.modelData.title)
                    }
                }
            }
        }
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
