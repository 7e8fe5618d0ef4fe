import QtQuick
import QtQuick.Layouts
import Korvel

// The strip that says this device installs eSIMs by QR code only: an information icon, the title
// and the checker's reason, on the tertiary container colour. It takes no space without a reason
// (while the answer loads, or when it failed).
Rectangle {
    id: root

    property string reason

    visible: reason !== ""
    implicitHeight: visible ? content.implicitHeight + 24 : 0
    color: KorvelTheme.tokens.tertiaryContainer
    Accessible.role: Accessible.StaticText
    Accessible.name: Tr.esim.compat.qrOnlyTitle + ". " + reason

    RowLayout {
        id: content

        x: 16
        y: 12
        width: parent.width - 32
        spacing: 12

        KorvelIcon {
            Layout.alignment: Qt.AlignTop
            name: "info"
            size: 20
            color: KorvelTheme.tokens.onTertiaryContainer
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.esim.compat.qrOnlyTitle
                size: 14
                weight: Font.DemiBold
                color: KorvelTheme.tokens.onTertiaryContainer
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: root.reason
                size: 13
                lineHeightFactor: 1.35
                color: KorvelTheme.tokens.onTertiaryContainer
                wrapMode: Text.Wrap
            }
        }
    }
}
