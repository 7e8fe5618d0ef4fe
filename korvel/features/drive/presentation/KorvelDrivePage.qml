import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// The drive's volumes with their usage; a volume opens its files. New volumes are created from a
// sheet (name and capacity), and a volume is deleted after a confirmation.
KorvelScaffold {
    id: root

    property var route
    required property KorvelDriveViewModel viewModel

    readonly property AsyncListModel volumes: root.viewModel.volumes
    readonly property bool failed: root.volumes.state.hasError && !root.volumes.state.loading

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "drive"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: KorvelSizes.spaceMd
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                objectName: "drive.title"
                Layout.fillWidth: true
                text: Tr.drive.heading
                Accessible.role: Accessible.Heading
                Accessible.name: text
                size: KorvelSizes.textHeading
                weight: Font.Bold
            }

            KorvelBtn {
                objectName: "drive.create"
                size: "sm"
                variant: "outline"
                icon: "plus"
                label: Tr.drive.newVolume
                onTap: (root.createSheet.createObject(root) as T.Popup).open()
            }
        }

        KorvelSpinner {
            objectName: "drive.loading"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.volumes.state.loading && !root.volumes.state.hasData && !root.volumes.state.hasError
        }

        KorvelPullToRefresh {
            id: refresher

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !(root.volumes.state.loading && !root.volumes.state.hasData && !root.volumes.state.hasError)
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

                    KorvelLabel {
                        objectName: "drive.failed"
                        Layout.fillWidth: true
                        Layout.topMargin: KorvelSizes.spaceXl
                        visible: root.failed
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.drive.loadFailed
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkMuted
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        objectName: "drive.empty"
                        Layout.fillWidth: true
                        Layout.topMargin: KorvelSizes.spaceXl
                        visible: !root.failed && root.volumes.state.hasData && root.volumes.count === 0
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.drive.empty
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkMuted
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        visible: !root.failed && rows.count > 0
                        padding: 0

                        Column {
                            Repeater {
                                id: rows

                                model: root.volumes

                                VolumeRow {
                                    required property int index
                                    // The list's width, not the Column's: a Column skips rows of no width, so rows made
                                    // with the page would keep its first width of nothing and never be laid out.
                                    width: body.width
                                    last: index === rows.count - 1
                                }
                            }
                        }
                    }
                }
            }
        }

        // Takes the list's height while the first load runs, so that the bar and the spinner stay
        // at the top rather than being spread over the page.
        Item {
            Layout.fillHeight: true
            visible: !refresher.visible
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // One volume: the shield, its name over its usage, the delete control and a chevron; the row
    // opens the volume's files.
    component VolumeRow: KorvelRow {
        id: row

        required property var volumeId
        required property string name
        required property string usage

        objectName: "drive.volume." + row.volumeId
        title: row.name
        subtitle: row.usage
        tappable: true
        onTap: root.viewModel.open(row.volumeId, row.name)
        leading: KorvelIcon {
            name: "shield"
            size: 18
            stroke: 1.8
            color: row.KorvelTheme.tokens.accent
        }
        trailing: Row {
            spacing: KorvelSizes.spaceXs

            KorvelBtn {
                objectName: "drive.delete." + row.volumeId
                anchors.verticalCenter: parent.verticalCenter
                variant: "ghost"
                size: "sm"
                icon: "x"
                Accessible.name: Tr.drive.deleteVolume(row.name)
                onTap: root.deleteDialog.createObject(root, {"volumeId": row.volumeId, "name": row.name}).open()
            }

            KorvelIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                size: 16
                stroke: 1.8
                color: row.KorvelTheme.tokens.inkMuted
            }
        }
    }

    readonly property Component createSheet: Component {
        KorvelSheet {
            id: sheet
            title: Tr.drive.newManagedVolume

            onClosed: destroy()

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.drive.newManagedVolume
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }

            KorvelInput {
                id: nameField
                objectName: "drive.create.name"
                Layout.fillWidth: true
                label: Tr.drive.name
                autofocus: true
            }

            KorvelInput {
                id: capacityField
                objectName: "drive.create.capacity"
                Layout.fillWidth: true
                label: Tr.drive.capacityLabel
                text: "10"
                keyboardType: Qt.ImhDigitsOnly
            }

            KorvelBtn {
                objectName: "drive.create.confirm"
                Layout.fillWidth: true
                fullWidth: true
                label: Tr.drive.create
                onTap: {
                    root.viewModel.createVolume(nameField.text, capacityField.text);
                    sheet.close();
                }
            }

            KorvelBtn {
                Layout.fillWidth: true
                fullWidth: true
                variant: "ghost"
                label: Tr.drive.cancel
                onTap: sheet.close()
            }
        }
    }

    readonly property Component deleteDialog: Component {
        KorvelConfirmDialog {
            id: dialog

            property var volumeId
            property string name

            title: Tr.drive.deleteVolumeTitle(dialog.name)
            body: Tr.drive.deleteVolumeBody
            confirmLabel: Tr.drive.delete
            cancelLabel: Tr.drive.cancel
            danger: true
            onConfirmed: root.viewModel.deleteVolume(dialog.volumeId, dialog.name)
            onClosed: destroy()
        }
    }
}
