import QtQuick
import QtQuick.Layouts
import Korvel

// The user's support tickets, newest as the back end orders them, with a new-ticket sheet and a
// link to the help pages.
KorvelScaffold {
    id: root

    property var route
    required property KorvelSupportViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "support"
            Layout.fillWidth: true
            title: Tr.support.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelAsyncRetry {
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.viewModel.state
            loadingText: Tr.common.loading
            onRetry: root.viewModel.retry()
            content: KorvelPullToRefresh {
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
                        y: KorvelSizes.spaceSm
                        width: list.width - 2 * KorvelSizes.spaceXl
                        spacing: KorvelSizes.spaceMd

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.support.title
                            size: KorvelSizes.textHeading
                            weight: Font.Bold
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.countLine
                            mono: true
                            size: KorvelSizes.textLabel
                            color: KorvelTheme.tokens.inkMuted
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.support.intro
                            size: KorvelSizes.textNote
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }

                        KorvelBtn {
                            objectName: "support.newTicket"
                            Layout.fillWidth: true
                            fullWidth: true
                            label: Tr.support.newTicket
                            icon: "chevRight"
                            onTap: root.composer.createObject(root).open()
                        }

                        KorvelCard {
                            Layout.fillWidth: true
                            visible: tickets.count > 0
                            padding: 0

                            Column {
                                Repeater {
                                    id: tickets

                                    model: root.viewModel.tickets

                                    TicketRow {
                                        required property int index
                                        width: parent ? parent.width : 0
                                        last: index === tickets.count - 1
                                    }
                                }
                            }
                        }

                        KorvelCardNote {
                            Layout.fillWidth: true
                            visible: tickets.count === 0
                            text: Tr.support.emptyList
                        }

                        KorvelLabel {
                            objectName: "support.docs"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: KorvelSizes.spaceSm
                            text: Tr.support.docsLink
                            mono: true
                            size: KorvelSizes.textLabel
                            color: docsArea.activeFocus ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
                            activeFocusOnTab: false

                            MouseArea {
                                id: docsArea

                                objectName: "support.docsLink"
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Link
                                Accessible.name: Tr.support.docsLink
                                Accessible.onPressAction: root.viewModel.openDocs()
                                Keys.onReturnPressed: root.viewModel.openDocs()
                                Keys.onSpacePressed: root.viewModel.openDocs()
                                onClicked: root.viewModel.openDocs()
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

    // One ticket: a dot for open or closed, its title over the number and last change, the status.
    // The whole row opens the thread, by mouse or by Enter or Space.
    component TicketRow: Item {
        id: row

        required property var ticketId
        required property string title
        required property string meta
        required property string status
        required property bool open
        property bool last: false

        objectName: "support.ticket." + row.ticketId
        implicitHeight: rowLayout.implicitHeight + 2 * KorvelSizes.inset
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: row.title
        Accessible.onPressAction: root.viewModel.openTicket(row.ticketId)
        Keys.onReturnPressed: root.viewModel.openTicket(row.ticketId)
        Keys.onEnterPressed: root.viewModel.openTicket(row.ticketId)
        Keys.onSpacePressed: root.viewModel.openTicket(row.ticketId)

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.openTicket(row.ticketId)
        }

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: row.open ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.title
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.meta
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }

            KorvelChip {
                label: row.status
                color: row.open ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
            }
        }

        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }

        KorvelFocusRing {}
    }

    readonly property Component composer: Component {
        KorvelSheet {
            id: sheet
            title: Tr.support.sheet.title

            property string subject
            property string message
            readonly property ActionState action: ActionState {
                onSucceeded: sheet.close()
            }

            onClosed: destroy()

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.support.sheet.title
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            KorvelInput {
                objectName: "support.sheet.subject"
                Layout.fillWidth: true
                label: Tr.support.sheet.subjectLabel
                hint: Tr.support.sheet.subjectPlaceholder
                autofocus: true
                text: sheet.subject
                onEdited: text => sheet.subject = text
            }

            KorvelInput {
                objectName: "support.sheet.message"
                Layout.fillWidth: true
                label: Tr.support.sheet.messageLabel
                hint: Tr.support.sheet.messagePlaceholder
                maxLines: 5
                text: sheet.message
                onEdited: text => sheet.message = text
            }

            KorvelLabel {
                objectName: "support.sheet.error"
                Layout.fillWidth: true
                visible: sheet.action.error !== ""
                text: sheet.action.error
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "support.submit"
                Layout.fillWidth: true
                fullWidth: true
                label: sheet.action.busy ? Tr.support.sheet.sending : Tr.support.sheet.send
                disabled: sheet.action.busy || !root.viewModel.canSend(sheet.subject, sheet.message)
                onTap: root.viewModel.send(sheet.action, sheet.subject, sheet.message)
            }

            KorvelBtn {
                objectName: "support.sheet.cancel"
                Layout.fillWidth: true
                fullWidth: true
                variant: "ghost"
                label: Tr.common.cancel
                disabled: sheet.action.busy
                onTap: sheet.close()
            }
        }
    }
}
