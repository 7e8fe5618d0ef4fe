import QtQuick
import QtQuick.Layouts
import Korvel

// The VPN reset, asked first: what it does, cancel and reset.
KorvelSheet {
    id: sheet
    title: Tr.settings.resetVpnConfirmTitle

    required property KorvelSettingsViewModel viewModel

    readonly property ActionState action: ActionState {
        onSucceeded: sheet.close()
    }

    KorvelIcon {
        objectName: "settings.reset.icon"
        name: "reload"
        size: 28
        stroke: 1.8
        color: KorvelTheme.tokens.danger
    }
    KorvelLabel {
        Layout.fillWidth: true
        text: Tr.settings.resetVpnConfirmTitle
        Accessible.role: Accessible.Heading
        Accessible.name: Tr.settings.resetVpnConfirmTitle
        size: KorvelSizes.textTitle
        weight: Font.DemiBold
    }
    KorvelLabel {
        Layout.fillWidth: true
        text: Tr.settings.resetVpnConfirmBody
        Accessible.role: Accessible.StaticText
        Accessible.name: Tr.settings.resetVpnConfirmBody
        size: KorvelSizes.textNote
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: KorvelSizes.spaceSm

        KorvelBtn {
            objectName: "settings.reset.cancel"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            fullWidth: true
            wrap: true
            variant: "outline"
            label: Tr.common.cancel
            onTap: sheet.close()
        }
        KorvelBtn {
            objectName: "settings.reset.confirm"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            fullWidth: true
            wrap: true
            variant: "dangerFilled"
            label: Tr.settings.resetVpn
            onTap: sheet.viewModel.resetVpn(sheet.action)
        }
    }
}
