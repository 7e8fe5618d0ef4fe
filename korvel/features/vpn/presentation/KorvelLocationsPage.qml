import QtQuick
import QtQuick.Layouts
import Korvel

// The server picker: the smart tile, then every server the user can pick by where it comes from,
// filtered by the search. A tap picks and closes; a local node's "x" deletes it.
KorvelScaffold {
    id: root

    property var route
    required property KorvelLocationsViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "locations"
            Layout.fillWidth: true
            title: Tr.vpn.locations.title
            showBack: true
            onBack: root.viewModel.back()
            trailing: Item {
                objectName: "locations.add"
                implicitWidth: 40
                implicitHeight: 40
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: Tr.vpn.locations.addSemantics
                Accessible.focusable: true
                Accessible.onPressAction: root.viewModel.add()
                Keys.onReturnPressed: root.viewModel.add()
                Keys.onEnterPressed: root.viewModel.add()
                Keys.onSpacePressed: root.viewModel.add()

                KorvelIcon {
                    anchors.centerIn: parent
                    name: "plus"
                    size: 20
                    color: KorvelTheme.tokens.accent
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.add()
                }

                KorvelFocusRing {}
            }
        }

        KorvelSearchField {
            objectName: "locations.search"
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: KorvelSizes.spaceSm
            text: root.viewModel.query
            hint: Tr.vpn.locations.searchHint
            onEdited: text => root.viewModel.query = text
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            refreshing: root.viewModel.refreshing
            onRefresh: root.viewModel.refresh()

            ListView {
                id: list
                objectName: "locations.list"

                boundsBehavior: Flickable.DragOverBounds
                clip: true
                // Short content still scrolls, so that the pull works.
                flickableDirection: Flickable.VerticalFlick
                model: root.viewModel.entries
                delegate: root.line
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    readonly property Component line: Component {
        LocationsLine {
            viewModel: root.viewModel
            pieces: root
            mirrored: root.mirrored
        }
    }

    readonly property bool mirrored: root.LayoutMirroring.enabled

    // The pieces a line is drawn with, made once for the whole list.
    readonly property Component headerPiece: Component {
        LocationsSectionHeader {}
    }

    readonly property Component smartPiece: Component {
        LocationsSmartTile {}
    }

    readonly property Component deletePiece: Component {
        LocationsDeleteButton {}
    }

    readonly property Component ringPiece: Component {
        KorvelFocusRing {}
    }

    readonly property Component spinnerPiece: Component {
        LocationsBox {
            implicitHeight: 56
            KorvelSpinner {
                anchors.centerIn: parent
                width: 16
                height: 16
            }
        }
    }

    readonly property Component emptyPiece: Component {
        LocationsBox {
            id: emptyBox
            implicitHeight: emptyText.implicitHeight + 2 * KorvelSizes.inset
            KorvelLabel {
                id: emptyText
                x: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                anchors.verticalCenter: parent.verticalCenter
                text: emptyBox.entry ? emptyBox.entry.title : ""
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
                wrapMode: Text.Wrap
            }
        }
    }

    readonly property Component errorPiece: Component {
        LocationsBox {
            id: errorBox
            danger: true
            implicitHeight: errorText.implicitHeight + 2 * KorvelSizes.inset
            KorvelLabel {
                id: errorText
                x: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                anchors.verticalCenter: parent.verticalCenter
                text: errorBox.entry ? errorBox.entry.title : ""
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }
        }
    }

    readonly property Component noticePiece: Component {
        LocationsBox {
            id: noticeBox
            danger: true
            implicitHeight: noticeColumn.implicitHeight + 2 * KorvelSizes.inset
            ColumnLayout {
                id: noticeColumn
                x: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                anchors.verticalCenter: parent.verticalCenter
                spacing: KorvelSizes.spaceXs
                KorvelLabel {
                    Layout.fillWidth: true
                    text: noticeBox.entry ? noticeBox.entry.title : ""
                    mono: true
                    size: KorvelSizes.textLabel
                    weight: Font.DemiBold
                    color: KorvelTheme.tokens.danger
                    elide: Text.ElideRight
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: noticeBox.entry ? noticeBox.entry.subtitle : ""
                    size: KorvelSizes.textSmall
                    lineHeightFactor: 1.4
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
