import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// The mail home: the mailbox overview (domain, alias usage, today's sending, storage), the ways
// on (new alias, messages, compose) and the user's aliases; an alias opens its sheet, where it is
// changed or deleted, and its address can be copied.
KorvelScaffold {
    id: root

    property var route
    required property KorvelMailViewModel viewModel

    function openAliasSheet(properties) {
        (root.aliasSheet.createObject(root, properties) as T.Popup).open();
    }

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "mail"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            text: Tr.mail.heading
            Accessible.role: Accessible.Heading
            Accessible.name: text
            size: KorvelSizes.textHeading
            weight: Font.Bold
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceSm

            ActionTile {
                objectName: "mail.newAlias"
                icon: "plus"
                label: Tr.mail.newAlias
                onTap: root.openAliasSheet({"type": root.viewModel.newAliasType()})
            }

            ActionTile {
                objectName: "mail.messages"
                icon: "mail"
                label: Tr.mail.messages
                onTap: root.viewModel.openMessages()
            }

            ActionTile {
                objectName: "mail.compose"
                icon: "share"
                label: Tr.mail.compose
                onTap: root.viewModel.compose()
            }
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            refreshing: root.viewModel.refreshing
            onRefresh: root.viewModel.refresh()

            Flickable {
                id: list

                contentWidth: width
                contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                ColumnLayout {
                    id: body

                    x: KorvelSizes.spaceXl
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceMd

                    KorvelCard {
                        objectName: "mail.overview"
                        Layout.fillWidth: true
                        visible: root.viewModel.hasOverview

                        ColumnLayout {
                            spacing: KorvelSizes.spaceMd

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: root.viewModel.domain
                                mono: true
                                size: KorvelSizes.textBody
                                color: KorvelTheme.tokens.accent
                                elide: Text.ElideRight
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: KorvelSizes.spaceSm

                                Stat {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    value: root.viewModel.aliasUsage
                                    label: Tr.mail.aliasesLabel
                                }

                                Stat {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    value: root.viewModel.sentUsage
                                    label: Tr.mail.sentToday
                                }

                                Stat {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    value: root.viewModel.storage
                                    label: Tr.mail.storage
                                }
                            }
                        }
                    }

                    KorvelSectionHeader {
                        Layout.fillWidth: true
                        label: Tr.mail.aliasesLabel
                    }

                    KorvelSpinner {
                        Layout.alignment: Qt.AlignHCenter
                        visible: root.viewModel.aliases.state.loading && !root.viewModel.aliases.state.hasData && !root.viewModel.aliases.state.hasError
                    }

                    KorvelCardNote {
                        objectName: "mail.aliases.failed"
                        Layout.fillWidth: true
                        visible: root.viewModel.aliases.state.hasError && !root.viewModel.aliases.state.loading
                        text: Tr.mail.loadFailed
                    }

                    KorvelCardNote {
                        objectName: "mail.aliases.empty"
                        Layout.fillWidth: true
                        visible: root.viewModel.aliases.state.hasData && !root.viewModel.aliases.state.hasError && aliasRows.count === 0
                        text: Tr.mail.empty
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        visible: aliasRows.count > 0 && !(root.viewModel.aliases.state.hasError && !root.viewModel.aliases.state.loading)
                        padding: 0

                        Column {
                            Repeater {
                                id: aliasRows

                                model: root.viewModel.aliases

                                AliasRow {
                                    required property int index
                                    width: parent ? parent.width : 0
                                    last: index === aliasRows.count - 1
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

    // One way on: an accent icon above its label, as a button.
    component ActionTile: Rectangle {
        id: tile

        property string icon
        property string label

        signal tap()

        Layout.fillWidth: true
        implicitHeight: tileColumn.implicitHeight + 2 * KorvelSizes.spaceMd
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        activeFocusOnTab: true
        Keys.onReturnPressed: tile.tap()
        Keys.onEnterPressed: tile.tap()
        Keys.onSpacePressed: tile.tap()
        Accessible.role: Accessible.Button
        Accessible.name: tile.label
        Accessible.onPressAction: tile.tap()

        Column {
            id: tileColumn

            anchors.centerIn: parent
            spacing: KorvelSizes.spaceXs

            KorvelIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                name: tile.icon
                size: 20
                stroke: 1.8
                color: tile.KorvelTheme.tokens.accent
            }

            KorvelLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: tile.label
                size: KorvelSizes.textSmall
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tile.tap()
        }

        KorvelFocusRing {}
    }

    // One overview figure: the value above its label.
    component Stat: ColumnLayout {
        id: stat

        property string value
        property string label

        spacing: KorvelSizes.spaceXxs

        KorvelLabel {
            Layout.fillWidth: true
            text: stat.value
            mono: true
            size: KorvelSizes.textTitle
            weight: Font.DemiBold
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: stat.label
            mono: true
            size: KorvelSizes.textCaption
            color: KorvelTheme.tokens.inkMuted
        }
    }

    // One alias: the mask (accent while active), its title over the status line, and the copy
    // control; the row opens the alias's sheet.
    component AliasRow: KorvelRow {
        id: row

        required property string aliasId
        required property string heading
        required property string status
        required property string address
        required property string label
        required property string forwardTo
        required property bool active

        objectName: "mail.alias." + row.aliasId
        title: row.heading
        subtitle: row.status
        tappable: true
        onTap: root.openAliasSheet({
            "aliasId": row.aliasId,
            "address": row.address,
            "label": row.label,
            "forwardTo": row.forwardTo,
            "active": row.active
        })
        leading: KorvelIcon {
            name: "mask"
            size: 18
            stroke: 1.8
            color: row.active ? row.KorvelTheme.tokens.accent : row.KorvelTheme.tokens.inkMuted
        }
        trailing: KorvelBtn {
            objectName: "mail.copy." + row.aliasId
            variant: "ghost"
            size: "sm"
            icon: "copy"
            Accessible.name: Tr.mail.alias.copyAddress(row.address)
            onTap: root.viewModel.copyAddress(row.address)
        }
    }

    // Creates an alias (no `aliasId`) or manages one: label, forward address, active, delete.
    readonly property Component aliasSheet: Component {
        KorvelSheet {
            id: sheet
            title: sheet.isNew ? Tr.mail.alias.newTitle : Tr.mail.alias.manageTitle

            property string aliasId
            property string address
            property string label
            property string forwardTo
            property bool active: true
            property string type
            readonly property bool isNew: sheet.aliasId === ""
            readonly property ActionState action: ActionState {
                otherError: Tr.mail.alias.failed
                onSucceeded: sheet.close()
            }

            onClosed: destroy()

            KorvelLabel {
                Layout.fillWidth: true
                text: sheet.isNew ? Tr.mail.alias.newTitle : Tr.mail.alias.manageTitle
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }

            KorvelLabel {
                Layout.fillWidth: true
                visible: !sheet.isNew
                text: sheet.address
                mono: true
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }

            KorvelInput {
                id: labelField
                objectName: "mail.alias.label"
                Layout.fillWidth: true
                hint: Tr.mail.alias.labelHint
                text: sheet.label
            }

            KorvelInput {
                id: forwardField
                objectName: "mail.alias.forward"
                Layout.fillWidth: true
                hint: Tr.mail.alias.forwardHint
                keyboardType: Qt.ImhEmailCharactersOnly
                text: sheet.forwardTo
            }

            RowLayout {
                Layout.fillWidth: true
                visible: !sheet.isNew

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.mail.alias.active
                    size: KorvelSizes.textBody
                }

                KorvelSwitch {
                    id: activeSwitch
                    objectName: "mail.alias.active"
                    label: Tr.mail.alias.active
                    checked: sheet.active
                    onToggled: on => sheet.active = on
                }
            }

            KorvelLabel {
                objectName: "mail.alias.error"
                Layout.fillWidth: true
                visible: sheet.action.error !== ""
                text: sheet.action.error
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "mail.alias.save"
                Layout.fillWidth: true
                fullWidth: true
                label: sheet.action.busy ? "" : (sheet.isNew ? Tr.mail.alias.create : Tr.mail.alias.save)
                disabled: sheet.action.busy
                onTap: root.viewModel.saveAlias(sheet.action, sheet.aliasId, sheet.type, labelField.text, forwardField.text,
                    sheet.active)

                KorvelSpinner {
                    anchors.centerIn: parent
                    visible: sheet.action.busy
                }
            }

            KorvelBtn {
                objectName: "mail.alias.delete"
                Layout.fillWidth: true
                visible: !sheet.isNew
                fullWidth: true
                variant: "danger"
                label: Tr.mail.alias.delete
                disabled: sheet.action.busy
                onTap: root.viewModel.deleteAlias(sheet.action, sheet.aliasId, sheet.address)
            }
        }
    }
}
