import QtQuick
import QtQuick.Layouts
import Korvel

// My eSIMs: a card for each, and the way to the marketplace; without any, an invitation to it.
KorvelPullToRefresh {
    id: root

    required property KorvelEsimViewModel viewModel

    refreshing: root.viewModel.ownedRefreshing
    onRefresh: root.viewModel.refreshOwned()

    Flickable {
        id: list

        contentWidth: width
        contentHeight: Math.max(height + 1, mine.implicitHeight + KorvelSizes.spaceXxl)
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        ColumnLayout {
            id: mine

            x: KorvelSizes.spaceXl
            y: KorvelSizes.spaceMd
            width: list.width - 2 * KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceMd

            Repeater {
                model: root.viewModel.owned

                EsimOwnedCard {
                    id: owned

                    Layout.fillWidth: true
                    onTap: root.viewModel.openOwned(owned.iccid)
                }
            }

            EsimTappable {
                objectName: "esim.browseMore"
                Layout.fillWidth: true
                visible: root.viewModel.owned.count > 0
                implicitHeight: 48
                Accessible.name: Tr.esim.list.browseMore
                onTap: root.viewModel.browseMarketplace()

                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.accent
                }

                KorvelLabel {
                    anchors.centerIn: parent
                    text: Tr.esim.list.browseMore
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    color: KorvelTheme.tokens.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: list.height - 2 * KorvelSizes.spaceXl
                visible: root.viewModel.owned.count === 0
                spacing: KorvelSizes.spaceLg

                Item {
                    Layout.fillHeight: true
                }

                KorvelCard {
                    Layout.fillWidth: true

                    ColumnLayout {
                        spacing: KorvelSizes.spaceMd

                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 48
                            implicitHeight: 48
                            color: "transparent"
                            border.width: 1
                            border.color: KorvelTheme.tokens.accent

                            KorvelIcon {
                                anchors.centerIn: parent
                                name: "sim"
                                size: 22
                                color: KorvelTheme.tokens.accent
                            }
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Tr.esim.list.emptyTitle
                            size: KorvelSizes.textTitle
                            weight: Font.Bold
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Tr.esim.list.emptyBody
                            size: KorvelSizes.textNote
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                            lineHeightFactor: 1.4
                        }
                    }
                }

                KorvelBtn {
                    objectName: "esim.browseCta"
                    Layout.fillWidth: true
                    fullWidth: true
                    label: Tr.esim.list.browseCta
                    onTap: root.viewModel.browseMarketplace()
                }

                Item {
                    Layout.fillHeight: true
                }
            }
        }
    }
}
