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
            contentHeight: grid.implicitHeight + 2 * KorvelSizes.spaceXl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: list
            }

            GridLayout {
                id: grid

                readonly property real tileWidth: (width - columnSpacing) / 2

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceXl
                width: list.width - 2 * KorvelSizes.spaceXl
                columns: 2
                columnSpacing: KorvelSizes.spaceMd
                rowSpacing: KorvelSizes.spaceMd

                Repeater {
                    model: root.viewModel.icons.length

                    Rectangle {
                        id: tile

                        required property int index
                        readonly property var icon: root.viewModel.icons[index]

                        function choose() {
                            if (!root.viewModel.changing)
                                root.viewModel.select(tile.icon.name);
                        }

                        objectName: "appearance." + tile.icon.name
                        Layout.preferredWidth: grid.tileWidth
                        Layout.preferredHeight: grid.tileWidth / 0.85
                        radius: KorvelSizes.radiusXl
                        color: KorvelTheme.tokens.surface
                        border.width: tile.icon.selected ? 2 : 1
                        border.color: tile.icon.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
                        activeFocusOnTab: !root.viewModel.changing
                        // One icon of several: checked on the current one, as the window's tabs
                        // are, so that its change is heard after Return too.
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: tile.icon.label
                        Accessible.focusable: true
                        Accessible.checkable: true
                        Accessible.checked: tile.icon.selected
                        Accessible.onPressAction: tile.choose()
                        Accessible.onToggleAction: tile.choose()
                        Keys.onReturnPressed: tile.choose()
                        Keys.onEnterPressed: tile.choose()
                        Keys.onSpacePressed: tile.choose()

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

                        MouseArea {
                            anchors.fill: parent
                            enabled: !root.viewModel.changing
                            cursorShape: Qt.PointingHandCursor
                            onClicked: tile.choose()
                        }

                        KorvelFocusRing {}
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
