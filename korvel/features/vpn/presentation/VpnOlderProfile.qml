import QtQuick
import QtQuick.Layouts
import Korvel

// The WireGuard profile of the connected server, for the system WireGuard app.
Rectangle {
    id: root

    required property VpnViewModel viewModel

    objectName: "vpn.profile"
    visible: root.viewModel.profileConfig !== ""
    color: KorvelTheme.tokens.background
    z: 10

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        KorvelNavBar {
            objectName: "vpn.profile"
            Layout.fillWidth: true
            title: root.viewModel.profileTitle
            showBack: true
            onBack: root.viewModel.closeProfile()
        }

        Flickable {
            id: profileScroll

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: profileBody.implicitHeight + KorvelSizes.spaceXxl
            clip: true

            ColumnLayout {
                id: profileBody

                x: KorvelSizes.spaceXl
                width: profileScroll.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.vpn.older.profileHeading
                    size: KorvelSizes.textTitle
                    weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.vpn.older.profileNote
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 240 + 32
                    implicitHeight: 240 + 32
                    radius: 12
                    color: "#FFFFFF"
                    KorvelQrCode {
                        objectName: "vpn.profile.qr"
                        anchors.centerIn: parent
                        width: 240
                        height: 240
                        text: root.viewModel.profileConfig
                    }
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.vpn.older.pasteHeading
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: configText.implicitHeight + 2 * KorvelSizes.spaceMd
                    radius: KorvelSizes.radiusMd
                    color: Qt.rgba(0, 0, 0, 0.55)
                    TextEdit {
                        id: configText
                        objectName: "vpn.profile.config"
                        x: KorvelSizes.spaceMd
                        y: KorvelSizes.spaceMd
                        width: parent.width - 2 * KorvelSizes.spaceMd
                        text: root.viewModel.profileConfig
                        readOnly: true
                        selectByMouse: true
                        // Read as a text field named by the heading above it, its value the profile.
                        Accessible.role: Accessible.EditableText
                        Accessible.name: Tr.vpn.older.pasteHeading
                        Accessible.readOnly: true
                        Accessible.multiLine: true
                        wrapMode: TextEdit.WrapAnywhere
                        font: KorvelText.monoFont(12, NaN, Font.Normal)
                        color: "#E9EEF3"
                    }
                }
                KorvelBtn {
                    objectName: "vpn.profile.copy"
                    Layout.fillWidth: true
                    fullWidth: true
                    icon: "copy"
                    label: Tr.vpn.older.copyConfig
                    onTap: root.viewModel.copyConfig()
                }
            }
        }
    }
}
