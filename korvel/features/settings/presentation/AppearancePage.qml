import QtQuick
import QtQuick.Layouts
import Korvel

// The launcher icons in a grid of two columns; the current one is framed in the accent colour.
KorvelScaffold {
    id: root

    property var route
    required property AppearanceViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "appearance"
            Layout.fillWidth: true
            title: Tr.settings.appearance
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: icons.implicitHeight + 2 * KorvelSizes.spaceXl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: list
            }

            // Radio buttons named as the page; a pick asks the desktop for the icon, so the
            // arrows only move.
            KorvelChoiceGroup {
                id: icons

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceXl
                width: list.width - 2 * KorvelSizes.spaceXl
                name: Tr.settings.appearance
                followsFocus: false
                current: {
                    const shown = root.viewModel.icons;
                    for (let i = 0; i < shown.length; ++i) {
                        if (shown[i].selected)
                            return i;
                    }
                    return -1;
                }
                onPicked: index => {
                    if (!root.viewModel.changing)
                        root.viewModel.select(root.viewModel.icons[index].name);
                }

                GridLayout {
                    id: grid

                    readonly property real tileWidth: (width - columnSpacing) / 2

                    anchors.fill: parent
                    columns: 2
                    columnSpacing: KorvelSizes.spaceMd
                    rowSpacing: KorvelSizes.spaceMd

                    Repeater {
                        model: root.viewModel.icons.length

                        KorvelChoice {
                            id: tile

                            readonly property var icon: root.viewModel.icons[index]

                            group: icons
                            objectName: "appearance." + tile.icon.name
                            Layout.preferredWidth: grid.tileWidth
                            Layout.preferredHeight: grid.tileWidth / 0.85
                            name: tile.icon.label

                            Rectangle {
                                anchors.fill: parent
                                radius: KorvelSizes.radiusXl
                                color: KorvelTheme.tokens.surface
                                border.width: tile.selected ? 2 : 1
                                border.color: tile.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
                            }

                            ColumnLayout {
                                anchors.centerIn: parent
                                width: parent.width - 2 * KorvelSizes.inset
                                spacing: KorvelSizes.spaceSm

                                Image {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.preferredWidth: Math.min(96, tile.width - 2 * KorvelSizes.spaceXl)
                                    Layout.preferredHeight: Layout.preferredWidth
                                    source: "qrc:/app_icons/" + tile.icon.name + ".png"
                                    fillMode: Image.PreserveAspectFit
                                    smooth: true
                                }

                                KorvelLabel {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: tile.icon.label
                                    size: KorvelSizes.textBody
                                    weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
