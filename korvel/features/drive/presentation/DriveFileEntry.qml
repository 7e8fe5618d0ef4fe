import QtQuick
import Korvel

// One file: its name over size, type and readiness; the row downloads it. While it downloads
// the row shows the progress and the cancel control instead of its own controls.
KorvelRow {
    id: row

    required property KorvelDriveFilesViewModel viewModel
    required property var fileId
    required property string name
    required property string details
    required property bool onNode

    signal deleteAsked()

    // This file is the one downloading.
    property bool busy: false

    objectName: "files.file." + row.fileId
    title: row.name
    subtitle: row.details
    subtitleMono: true
    // The not-ready mark ends the line: a narrow row wraps it rather than cut it off.
    subtitleLines: 2
    tappable: !row.viewModel.downloading
    onTap: row.viewModel.download(row.fileId, row.name)
    trailing: Row {
        spacing: KorvelSizes.spaceXs

        KorvelProgressBar {
            objectName: "files.download.progress"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.busy
            width: 72
            value: row.viewModel.downloadProgress
        }

        KorvelBtn {
            objectName: "files.download.cancel"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.busy
            variant: "ghost"
            size: "sm"
            icon: "x"
            Accessible.name: Tr.drive.cancel
            onTap: row.viewModel.cancelDownload()
        }

        KorvelBtn {
            objectName: "files.share." + row.fileId
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.busy && row.onNode
            disabled: row.viewModel.downloading
            variant: "ghost"
            size: "sm"
            icon: "share"
            Accessible.name: Tr.drive.files.shareTitle(row.name)
            onTap: row.viewModel.share(row.fileId, row.name)
        }

        KorvelBtn {
            objectName: "files.delete." + row.fileId
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.busy
            disabled: row.viewModel.downloading
            variant: "ghost"
            size: "sm"
            icon: "x"
            Accessible.name: Tr.drive.files.deleteFile(row.name)
            onTap: row.deleteAsked()
        }

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: !row.busy
            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
            size: 16
            stroke: 1.8
            color: row.KorvelTheme.tokens.accent
        }
    }
}
