import QtQuick
import Qt.labs.folderlistmodel
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// The files of one volume. Upload asks for a file with the desktop portal's chooser, or with the
// app's own where no portal answers; a file downloads into the private download folder and is
// handed to the share sheet; each transfer shows its progress and can be cancelled, also after
// the screen was left and opened again. A file on its node can be shared by link; any file deleted after
// a confirmation. A list that failed can be loaded again.
KorvelScaffold {
    id: root

    heading: pageTitle

    property var route
    required property KorvelDriveFilesViewModel viewModel

    readonly property AsyncListModel files: root.viewModel.files
    readonly property bool failed: root.files.state.hasError && !root.files.state.loading

    ColumnLayout {
        spacing: 0

        Connections {
            target: root.viewModel

            function onShareReady(name: string, link: string) {
                (root.shareSheet.createObject(root, {"name": name, "link": link}) as T.Popup).open();
            }

            function onChooseFileInApp() {
                const chooser = root.fileChooser.createObject(root) as T.Popup;
                if (chooser === null) {
                    root.viewModel.chooserFailed();
                    return;
                }
                chooser.open();
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceMd

            KorvelIconButton {
                id: back
                objectName: "files.back"
                // Back points towards the leading edge: to the right in a mirrored layout.
                icon: back.LayoutMirroring.enabled ? "chevRight" : "chevLeft"
                label: Tr.common.back
                onTap: root.viewModel.back()
            }

            KorvelLabel {
                id: pageTitle

                objectName: "files.title"
                Layout.fillWidth: true
                text: root.viewModel.title
                Accessible.role: Accessible.Heading
                Accessible.name: text
                size: KorvelSizes.textHeading
                weight: Font.Bold
                elide: Text.ElideRight
            }

            KorvelBtn {
                objectName: "files.upload"
                visible: !root.viewModel.uploading
                size: "sm"
                variant: "outline"
                icon: "plus"
                label: Tr.drive.files.upload
                onTap: root.viewModel.upload()
            }

            KorvelProgressBar {
                objectName: "files.upload.progress"
                visible: root.viewModel.uploading
                Layout.preferredWidth: 96
                value: root.viewModel.uploadProgress
            }

            KorvelBtn {
                objectName: "files.upload.cancel"
                visible: root.viewModel.uploading
                size: "sm"
                variant: "ghost"
                icon: "x"
                label: Tr.drive.cancel
                onTap: root.viewModel.cancelUpload()
            }
        }

        KorvelSpinner {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.files.state.loading && !root.files.state.hasData && !root.files.state.hasError
        }

        KorvelLabel {
            objectName: "files.failed"
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.failed
            Layout.alignment: Qt.AlignHCenter
            text: Tr.drive.files.loadFailed
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelBtn {
            objectName: "files.retry"
            Layout.topMargin: KorvelSizes.spaceMd
            visible: root.failed
            Layout.alignment: Qt.AlignHCenter
            size: "sm"
            variant: "outline"
            label: Tr.common.retry
            onTap: root.viewModel.retry()
        }

        KorvelLabel {
            objectName: "files.empty"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: !root.failed && root.files.state.hasData && root.files.count === 0
            text: Tr.drive.files.empty
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        // Never hidden: a layout inside a hidden item is not laid out again when it shows, and rows
        // that arrive then would keep no width. The card alone comes and goes.
        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                width: list.width - 2 * KorvelSizes.spaceXl

                KorvelCard {
                    Layout.fillWidth: true
                    visible: !root.failed && rows.count > 0
                    padding: 0

                    Column {
                        Repeater {
                            id: rows

                            model: root.files

                            DriveFileEntry {
                                id: file

                                required property int index
                                viewModel: root.viewModel
                                busy: root.viewModel.downloading && root.viewModel.busyFile === file.fileId
                                // The list's width, not the Column's: a Column skips rows of no width, so rows made
                                // with the page would keep its first width of nothing and never be laid out.
                                width: body.width
                                last: index === rows.count - 1
                                onDeleteAsked: root.deleteDialog.createObject(root, {"fileId": file.fileId, "name": file.name}).open()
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

    readonly property Component shareSheet: Component {
        DriveShareSheet {
            viewModel: root.viewModel
        }
    }

    // The app's own chooser: the shown folder's path (a typed path shows a folder or selects a
    // file), its folders and files, and the open button once a file is selected. A tap enters a
    // folder or selects a file; a second tap on the selected file opens it.
    readonly property Component fileChooser: Component {
        KorvelSheet {
            id: sheet
            title: Tr.drive.files.upload

            readonly property DriveFileChooser chooser: root.viewModel.chooser
            property bool nothingThere: false

            function take() {
                root.viewModel.uploadChosen(sheet.chooser.selected);
                sheet.close();
            }

            objectName: "files.chooser"
            Component.onCompleted: sheet.chooser.select("")
            onClosed: destroy()

            // A typed path keeps its own text; the folder shown next replaces it, and is said.
            Connections {
                target: sheet.chooser

                function onFolderChanged() {
                    pathField.text = sheet.chooser.path;
                    Announcer.say(sheet.chooser.path);
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.drive.files.upload
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                KorvelIconButton {
                    id: up
                    objectName: "files.chooser.up"
                    icon: up.LayoutMirroring.enabled ? "chevRight" : "chevLeft"
                    label: Tr.drive.files.chooser.parentFolder
                    onTap: sheet.chooser.up()
                }

                KorvelInput {
                    id: pathField
                    objectName: "files.chooser.path"
                    Layout.fillWidth: true
                    label: Tr.drive.files.chooser.location
                    text: sheet.chooser.path
                    onEdited: sheet.nothingThere = false

                    onAccepted: typed => {
                        sheet.nothingThere = !sheet.chooser.go(typed);
                        if (!sheet.nothingThere && String(sheet.chooser.selected) !== "")
                            sheet.take();
                    }
                }
            }

            KorvelLabel {
                objectName: "files.chooser.nothing"
                Layout.fillWidth: true
                visible: sheet.nothingThere
                text: Tr.drive.files.chooser.nothingAtPath
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
            }

            ListView {
                id: entries

                // Set as a folder row opens its folder: the new folder's first row then takes the
                // keyboard, or the path while the folder is empty.
                property bool enterFirst: false

                function enter() {
                    if (!entries.enterFirst || folderModel.status !== FolderListModel.Ready)
                        return;
                    entries.enterFirst = false;
                    entries.positionViewAtBeginning();
                    entries.forceLayout();
                    (entries.itemAtIndex(0) ?? pathField).forceActiveFocus(Qt.TabFocusReason);
                }

                objectName: "files.chooser.list"
                Layout.fillWidth: true
                // At most a third of the window, so that the buttons under it stay in a short one.
                Layout.preferredHeight: Math.min(320, Math.round((sheet.parent ? sheet.parent.height : 960) / 3))
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: FolderListModel {
                    id: folderModel

                    folder: sheet.chooser.folder
                    showDirsFirst: true
                    sortCaseSensitive: false
                    onStatusChanged: entries.enter()
                }

                delegate: KorvelRow {
                    id: entry

                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    readonly property bool selected: String(sheet.chooser.selected) === String(entry.fileUrl)

                    objectName: "files.chooser.entry." + entry.fileName
                    width: ListView.view.width
                    tappable: true
                    title: entry.fileName
                    // An item of the folder's list: a file is selected by Return or Space, and
                    // taken by the next; a folder opens.
                    Accessible.role: Accessible.ListItem
                    Accessible.selectable: !entry.fileIsDir
                    Accessible.selected: entry.selected
                    trailing: KorvelIcon {
                        name: entry.fileIsDir ? (entry.LayoutMirroring.enabled ? "chevLeft" : "chevRight")
                            : (entry.selected ? "check" : "dot")
                        size: 16
                        color: entry.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
                    }
                    onTap: {
                        if (entry.fileIsDir) {
                            entries.enterFirst = entry.activeFocus;
                            sheet.chooser.enter(entry.fileUrl);
                        } else if (entry.selected) {
                            sheet.take();
                        } else {
                            sheet.chooser.select(entry.fileUrl);
                        }
                    }

                    // The selection keeps the row's ink: a sunken fill with an accent edge.
                    Rectangle {
                        z: -1
                        anchors.fill: parent
                        visible: entry.selected
                        color: KorvelTheme.tokens.surfaceSunken

                        Rectangle {
                            anchors.left: parent.left
                            width: 3
                            height: parent.height
                            color: KorvelTheme.tokens.accent
                        }
                    }
                }
            }

            KorvelBtn {
                objectName: "files.chooser.open"
                Layout.fillWidth: true
                fullWidth: true
                disabled: String(sheet.chooser.selected) === ""
                label: Tr.drive.files.chooser.open
                onTap: sheet.take()
            }

            KorvelBtn {
                objectName: "files.chooser.cancel"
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

            property var fileId
            property string name

            title: Tr.drive.files.deleteFileTitle(dialog.name)
            body: Tr.drive.files.deleteFileBody
            confirmLabel: Tr.drive.delete
            cancelLabel: Tr.drive.cancel
            danger: true
            onConfirmed: root.viewModel.deleteFile(dialog.fileId, dialog.name)
            onClosed: destroy()
        }
    }
}
