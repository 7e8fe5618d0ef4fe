import QtQuick
import QtQuick.Layouts
import Korvel

// A list's states: a spinner while loading, its error, its empty tile or its rows.
ColumnLayout {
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
                    icon: "trash"
                    iconSize: 18
                    label: Tr.vpn.older.remove
                    onTap: servers.remove(tile.modelData.id, tile.modelData.title)
                }
            }
        }
    }
}
