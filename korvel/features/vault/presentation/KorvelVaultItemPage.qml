import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// One vault entry: its header, the details with the password hidden until revealed, copying the
// user name or the address, and deleting it once the confirmation dialog is confirmed. A screen
// reader reads each detail as its label and value; the hidden password's dots are not read.
KorvelScaffold {
    id: root

    property var route
    required property KorvelVaultItemViewModel viewModel

    readonly property ActionState removing: ActionState {}

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "vaultItem"
            Layout.fillWidth: true
            title: Tr.vault.item.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelLabel {
            objectName: "vaultItem.notFound"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.viewModel.found
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            padding: KorvelSizes.spaceXl
            text: Tr.vault.item.notFound
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            size: KorvelSizes.textBody
            color: KorvelTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.viewModel.found
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: page
            }

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                RowLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceMd

                    Rectangle {
                        implicitWidth: 48
                        implicitHeight: 48
                        radius: KorvelSizes.radiusMd
                        color: KorvelTheme.tokens.surfaceAlt

                        KorvelLabel {
                            anchors.centerIn: parent
                            text: root.viewModel.initial
                            size: KorvelSizes.textTitle
                            weight: Font.Bold
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: KorvelSizes.spaceXxs

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.site
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            size: KorvelSizes.textHeading
                            weight: Font.Bold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }

                        KorvelLabel {
                            objectName: "vaultItem.status"
                            Layout.fillWidth: true
                            visible: root.viewModel.status !== ""
                            text: root.viewModel.status
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            mono: true
                            size: KorvelSizes.textLabel
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }
                }

                KorvelCard {
                    Layout.fillWidth: true
                    padding: 0

                    Column {
                        DetailRow {
                            width: parent ? parent.width : 0
                            label: Tr.vault.item.fields.username
                            value: root.viewModel.username

                            KorvelIconButton {
                                objectName: "vaultItem.copyUsername"
                                icon: "copy"
                                iconSize: 16
                                color: KorvelTheme.tokens.inkSecondary
                                label: Tr.vault.item.copyField(Tr.vault.item.fields.username.toLowerCase())
                                onTap: root.viewModel.copyUsername()
                            }
                        }

                        DetailRow {
                            objectName: "vaultItem.password"
                            width: parent ? parent.width : 0
                            label: Tr.vault.item.fields.password
                            value: root.viewModel.passwordText
                            spoken: root.viewModel.revealed ? value : ""
                            mono: true

                            KorvelIconButton {
                                objectName: "vaultItem.reveal"
                                icon: root.viewModel.revealed ? "eyeOff" : "eye"
                                iconSize: 16
                                color: KorvelTheme.tokens.inkSecondary
                                label: root.viewModel.revealed ? Tr.vault.item.hidePassword : Tr.vault.item.showPassword
                                onTap: root.viewModel.toggleReveal()
                            }
                        }

                        DetailRow {
                            width: parent ? parent.width : 0
                            label: Tr.vault.item.fields.url
                            value: root.viewModel.url

                            KorvelIconButton {
                                objectName: "vaultItem.copyUrl"
                                icon: "copy"
                                iconSize: 16
                                color: KorvelTheme.tokens.inkSecondary
                                label: Tr.vault.item.copyField(Tr.vault.item.fields.url.toLowerCase())
                                onTap: root.viewModel.copyUrl()
                            }
                        }

                        DetailRow {
                            width: parent ? parent.width : 0
                            label: Tr.vault.item.fields.tag
                            value: "work"
                            last: true
                        }
                    }
                }

                KorvelCard {
                    Layout.fillWidth: true

                    ColumnLayout {
                        spacing: KorvelSizes.spaceSm

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.vault.item.activity
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            mono: true
                            size: KorvelSizes.textCaption
                            letter: 0.14
                            color: KorvelTheme.tokens.inkMuted
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: KorvelSizes.spaceSm

                            KorvelIcon {
                                Layout.alignment: Qt.AlignTop
                                name: "lock"
                                size: 16
                                stroke: 1.8
                                color: KorvelTheme.tokens.inkSecondary
                            }

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: Tr.vault.item.privacyNote
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                size: KorvelSizes.textNote
                                color: KorvelTheme.tokens.inkSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                KorvelBtn {
                    objectName: "vaultItem.autofill"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    fullWidth: true
                    variant: "tonal"
                    label: Tr.vault.item.openAutofill
                }

                KorvelBtn {
                    objectName: "vaultItem.delete"
                    Layout.fillWidth: true
                    fullWidth: true
                    variant: "danger"
                    label: Tr.vault.item.deleteEntry
                    disabled: root.removing.busy
                    onTap: (root.deleteDialog.createObject(root) as T.Popup).open()
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // Deleting cannot be undone: the entry goes only once the dialog is confirmed.
    readonly property Component deleteDialog: Component {
        KorvelConfirmDialog {
            objectName: "vaultItem.deleteDialog"
            title: Tr.vault.item.deleteConfirmTitle
            body: Tr.vault.item.deleteConfirmBody
            confirmLabel: Tr.vault.item.deleteEntry
            cancelLabel: Tr.common.cancel
            danger: true
            onConfirmed: root.viewModel.remove(root.removing)
            onClosed: destroy()
        }
    }

    // One detail: the label over the value (one line), and its control at the right. `spoken` is
    // what a screen reader reads after the label: the value unless said otherwise.
    component DetailRow: Item {
        id: detail

        property string label
        property string value
        property string spoken: value
        property bool mono: false
        property bool last: false
        default property alias control: controlSlot.data

        implicitHeight: detailLayout.implicitHeight + 2 * KorvelSizes.spaceMd

        RowLayout {
            id: detailLayout

            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.spaceXs
            spacing: KorvelSizes.spaceSm

            ColumnLayout {
                objectName: detail.objectName !== "" ? detail.objectName + ".text" : ""
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                Accessible.role: Accessible.StaticText
                Accessible.name: detail.spoken !== "" ? detail.label + " " + detail.spoken : detail.label

                KorvelLabel {
                    Layout.fillWidth: true
                    text: detail.label
                    mono: true
                    size: KorvelSizes.textCaption
                    letter: 0.14
                    color: detail.KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    objectName: detail.objectName !== "" ? detail.objectName + ".value" : ""
                    Layout.fillWidth: true
                    text: detail.value
                    // The row says the value as it should be heard: a hidden password not at all.
                    Accessible.ignored: true
                    mono: detail.mono
                    size: KorvelSizes.textBody
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Item {
                id: controlSlot

                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }

        Rectangle {
            visible: !detail.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: detail.KorvelTheme.tokens.hairline
        }
    }
}
