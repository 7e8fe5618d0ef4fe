import QtQuick
import QtQuick.Layouts
import Korvel

// The VPN's DNS servers: the list to edit, its reset to the defaults and its save.
KorvelSheet {
    id: sheet
    title: "VPN DNS"

    required property KorvelSettingsViewModel viewModel

    property string text: sheet.viewModel.dnsText()
    property string error

    KorvelLabel {
        Layout.fillWidth: true
        text: "VPN DNS"
        Accessible.role: Accessible.Heading
        Accessible.name: "VPN DNS"
        size: KorvelSizes.textTitle
        weight: Font.DemiBold
    }
    KorvelLabel {
        Layout.fillWidth: true
        text: Tr.settings.vpnDnsEditor.description
        Accessible.role: Accessible.StaticText
        Accessible.name: Tr.settings.vpnDnsEditor.description
        size: KorvelSizes.textNote
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }
    KorvelInput {
        objectName: "settings.dns.field"
        Layout.fillWidth: true
        label: "DNS"
        hint: Tr.settings.vpnDnsEditor.hint
        text: sheet.text
        onEdited: text => sheet.text = text
    }
    KorvelLabel {
        objectName: "settings.dns.error"
        Layout.fillWidth: true
        visible: sheet.error !== ""
        text: sheet.error
        Accessible.role: Accessible.StaticText
        Accessible.name: sheet.error
        size: KorvelSizes.textSmall
        color: KorvelTheme.tokens.danger
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: KorvelSizes.spaceSm

        KorvelBtn {
            objectName: "settings.dns.reset"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            fullWidth: true
            variant: "outline"
            label: Tr.settings.vpnDnsEditor.reset
            onTap: {
                sheet.text = Tr.settings.vpnDnsEditor.hint;
                sheet.error = "";
            }
        }
        KorvelBtn {
            objectName: "settings.dns.save"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            fullWidth: true
            variant: "primary"
            label: Tr.common.save
            onTap: {
                if (sheet.viewModel.saveDns(sheet.text))
                    sheet.close();
                else
                    sheet.error = "Use valid IP addresses, separated by commas.";
            }
        }
    }
}
