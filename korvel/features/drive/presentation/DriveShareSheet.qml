import QtQuick
import QtQuick.Layouts
import Korvel

// A file's share link: the link, to select or copy, and the system's share sheet.
KorvelSheet {
    id: sheet
    title: Tr.drive.files.shareTitle(sheet.name)

    required property KorvelDriveFilesViewModel viewModel
    property string name
    property string link

    onClosed: destroy()

    KorvelLabel {
        id: title

        Layout.fillWidth: true
        text: Tr.drive.files.shareTitle(sheet.name)
        size: KorvelSizes.textTitle
        weight: Font.DemiBold
        elide: Text.ElideRight
    }

    TextEdit {
        objectName: "files.share.link"
        Layout.fillWidth: true
        text: sheet.link
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        // Read as a field named by the title, its value the link.
        Accessible.role: Accessible.EditableText
        Accessible.name: title.text
        Accessible.readOnly: true
        wrapMode: TextEdit.WrapAnywhere
        font: KorvelText.monoFont(KorvelSizes.textSmall, 0)
        color: KorvelTheme.tokens.ink
        selectionColor: KorvelTheme.tokens.accent
        selectedTextColor: KorvelTheme.tokens.onAccent
    }

    KorvelBtn {
        objectName: "files.share.copy"
        Layout.fillWidth: true
        fullWidth: true
        label: Tr.drive.files.copy
        icon: "copy"
        onTap: {
            sheet.viewModel.copyLink(sheet.link);
            sheet.close();
        }
    }

    KorvelBtn {
        objectName: "files.share.share"
        Layout.fillWidth: true
        fullWidth: true
        variant: "outline"
        label: Tr.drive.files.share
        icon: "share"
        onTap: {
            sheet.viewModel.shareLink(sheet.link);
            sheet.close();
        }
    }
}
