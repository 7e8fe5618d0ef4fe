import QtQuick
import QtQuick.Layouts
import Korvel

// What the signal tab shows without Wi-Fi; a screen reader reads it as one text, in the order shown.
Rectangle {
    id: root

    readonly property color danger: KorvelTheme.tokens.danger

    implicitHeight: column.implicitHeight + 20 + 22
    color: Qt.rgba(danger.r, danger.g, danger.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(danger.r, danger.g, danger.b, 0.55)
    Accessible.role: Accessible.StaticText
    Accessible.name: Tr.network.wifiOff.badge + " " + Tr.network.wifiOff.title + " " + Tr.network.wifiOff.body + " "
        + Tr.network.wifiOff.footer

    ColumnLayout {
        id: column

        x: 18
        y: 20
        width: root.width - 36
        spacing: 0

        RowLayout {
            spacing: 6

            Rectangle {
                implicitWidth: 7
                implicitHeight: 7
                radius: 3.5
                color: root.danger
            }

            KorvelLabel {
                text: Tr.network.wifiOff.badge
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.22
                weight: Font.Bold
                color: root.danger
            }
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: Tr.network.wifiOff.title
            size: 24
            weight: Font.Bold
            wrapMode: Text.Wrap
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: Tr.network.wifiOff.body
            size: KorvelSizes.textNote
            lineHeightFactor: 1.45
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.topMargin: KorvelSizes.inset
            text: Tr.network.wifiOff.footer
            mono: true
            size: KorvelSizes.textLabel
            letter: 0.22
            color: KorvelTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }
    }
}
