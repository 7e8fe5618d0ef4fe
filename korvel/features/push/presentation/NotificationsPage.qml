import QtQuick
import QtQuick.Layouts
import Korvel

// Which push notifications the user gets, one switch per category; locked categories stay on.
KorvelScaffold {
    id: root

    property var route
    required property NotificationsViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "notifications"
            Layout.fillWidth: true
            title: Tr.notifications.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelAsyncRetry {
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.viewModel.state
            loadingText: Tr.common.loading
            onRetry: root.viewModel.retry()
            content: Flickable {
                id: list

                contentWidth: width
                contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: body

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceSm
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceMd

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.notifications.intro
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }

                    KorvelSectionHeader {
                        Layout.fillWidth: true
                        // The caption keeps its own inset from the screen edges.
                        Layout.leftMargin: -KorvelSizes.spaceXl
                        Layout.rightMargin: -KorvelSizes.spaceXl
                        label: Tr.notifications.categoriesHeader
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        padding: 0

                        Column {
                            Repeater {
                                id: tiles

                                model: root.viewModel.tiles.length

                                CategoryTile {
                                    required property int index
                                    width: parent ? parent.width : 0
                                    tile: root.viewModel.tiles[index]
                                    last: index === tiles.count - 1
                                }
                            }
                        }
                    }

                    KorvelLabel {
                        objectName: "notifications.error"
                        Layout.fillWidth: true
                        visible: root.viewModel.error !== ""
                        text: root.viewModel.error
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.danger
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // One category: its icon, title and subtitle (and the locked chip), and its switch.
    component CategoryTile: Item {
        id: tileItem

        property var tile: ({})
        property bool last: false

        implicitHeight: rowLayout.implicitHeight + 2 * KorvelSizes.inset

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 32
                implicitHeight: 32
                radius: KorvelSizes.radiusMd
                color: KorvelTheme.tokens.surfaceAlt

                KorvelIcon {
                    anchors.centerIn: parent
                    name: tileItem.tile.icon ?? ""
                    size: 16
                    stroke: 1.8
                    color: KorvelTheme.tokens.ink
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: tileItem.tile.title ?? ""
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: tileItem.tile.subtitle ?? ""
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }

                KorvelChip {
                    Layout.topMargin: KorvelSizes.spaceXs
                    visible: tileItem.tile.locked ?? false
                    label: Tr.notifications.lockedChip
                    color: KorvelTheme.tokens.positive
                }
            }

            KorvelSwitch {
                objectName: "notifications.switch." + (tileItem.tile.category ?? "")
                checked: tileItem.tile.on ?? false
                interactive: !(tileItem.tile.locked ?? false)
                label: tileItem.tile.title ?? ""
                onToggled: value => root.viewModel.toggle(tileItem.tile.category, value)
            }
        }

        Rectangle {
            visible: !tileItem.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }
}
