import QtQuick
import QtQuick.Layouts
import Korvel

// The account's signed-in sessions, this device's first and marked; any other session can be
// signed out, one at a time or all at once, each after a confirmation sheet.
KorvelScaffold {
    id: root

    property var route
    required property KorvelDevicesViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "devices"
            Layout.fillWidth: true
            title: Tr.devices.title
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
                            text: Tr.devices.title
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
                            text: Tr.devices.description
                            size: KorvelSizes.textNote
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }

                        KorvelCard {
                            Layout.fillWidth: true
                            visible: sessions.count > 0
                            padding: 0

                            Column {
                                Repeater {
                                    id: sessions

                                    model: root.viewModel.sessions

                                    DeviceRow {
                                        required property int index
                                        width: parent ? parent.width : 0
                                        last: index === sessions.count - 1
                                    }
                                }
                            }
                        }

                        KorvelCardNote {
                            Layout.fillWidth: true
                            visible: sessions.count === 0
                            text: Tr.devices.empty
                        }

                        KorvelBtn {
                            objectName: "devices.revokeOthers.action"
                            Layout.fillWidth: true
                            Layout.topMargin: KorvelSizes.spaceSm
                            visible: root.viewModel.otherCount > 0
                            label: Tr.devices.revokeOthersAction
                            variant: "danger"
                            fullWidth: true
                            onTap: root.revokeOthersSheet.createObject(root, {"otherCount": root.viewModel.otherCount}).open()
                        }
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // One session: a dot, the label over the meta line, and this device's chip or a sign-out control.
    // An item of the list that Tab reaches, read whole: the device, its meta line, and whether it is
    // this one; its sign-out control names the device it signs out.
    component DeviceRow: Item {
        id: row

        required property string sid
        required property string label
        required property string meta
        required property bool current
        property bool last: false

        objectName: "devices.row." + row.sid
        implicitHeight: rowLayout.implicitHeight + 2 * KorvelSizes.inset
        activeFocusOnTab: true
        Accessible.role: Accessible.ListItem
        Accessible.name: Spoken.phrase([row.label, row.meta, row.current ? Tr.devices.thisDevice : ""])
        Accessible.focusable: true

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: row.current ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.label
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
                visible: row.current
                label: Tr.devices.thisDevice
                color: KorvelTheme.tokens.positive
            }

            KorvelBtn {
                objectName: "devices.signOut." + row.sid
                visible: !row.current
                label: Tr.common.signOut
                Accessible.name: Tr.devices.signOutDevice(row.label)
                variant: "dangerQuiet"
                size: "sm"
                tone: "bold"
                mono: true
                onTap: root.revokeSheet.createObject(root, {"sid": row.sid, "label": row.label}).open()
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

    // The confirmation of one action: a title, a body, the failure's text and the two buttons.
    component ConfirmSheet: KorvelSheet {
        id: sheet

        property string body
        property string confirmLabel
        property string confirmName
        readonly property ActionState action: ActionState {
            onSucceeded: sheet.close()
        }

        signal confirmed()

        onClosed: destroy()

        KorvelLabel {
            Layout.fillWidth: true
            text: sheet.title
            size: KorvelSizes.textTitle
            weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: sheet.body
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        KorvelLabel {
            objectName: "devices.sheet.error"
            Layout.fillWidth: true
            visible: sheet.action.error !== ""
            text: sheet.action.error
            size: KorvelSizes.textSmall
            color: KorvelTheme.tokens.danger
            wrapMode: Text.Wrap
        }

        KorvelBtn {
            objectName: sheet.confirmName
            Layout.fillWidth: true
            fullWidth: true
            variant: "danger"
            label: sheet.action.busy ? Tr.devices.signingOut : sheet.confirmLabel
            disabled: sheet.action.busy
            onTap: sheet.confirmed()
        }

        KorvelBtn {
            Layout.fillWidth: true
            fullWidth: true
            variant: "ghost"
            label: Tr.common.cancel
            disabled: sheet.action.busy
            onTap: sheet.close()
        }
    }

    readonly property Component revokeSheet: Component {
        ConfirmSheet {
            id: sheet

            property string sid
            property string label

            title: Tr.devices.revokeTitle
            body: Tr.devices.revokeBody(label)
            confirmLabel: Tr.common.signOut
            confirmName: "devices.revoke.confirm"
            onConfirmed: root.viewModel.revoke(sheet.action, sheet.sid, sheet.label)
        }
    }

    readonly property Component revokeOthersSheet: Component {
        ConfirmSheet {
            id: sheet

            property int otherCount

            title: Tr.devices.revokeOthersTitle
            body: Tr.devices.revokeOthersBody(otherCount)
            confirmLabel: Tr.devices.revokeOthersConfirm
            confirmName: "devices.revokeOthers.confirm"
            onConfirmed: root.viewModel.revokeOthers(sheet.action)
        }
    }
}
