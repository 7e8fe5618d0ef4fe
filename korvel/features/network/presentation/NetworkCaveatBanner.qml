import QtQuick
import QtQuick.Layouts
import Korvel

// A warning about a reading: the triangle in the accent and the text beside it, on a faint accent box.
Rectangle {
    id: root

    property string text

    readonly property color accent: KorvelTheme.tokens.accent

    implicitHeight: row.implicitHeight + 2 * KorvelSizes.spaceMd
    color: Qt.rgba(accent.r, accent.g, accent.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.55)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    RowLayout {
        id: row

        x: KorvelSizes.inset
        y: KorvelSizes.spaceMd
        width: root.width - 2 * KorvelSizes.inset
        spacing: KorvelSizes.spaceSm

        KorvelIcon {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 16
            implicitHeight: 16
            name: "warning"
            size: 16
            color: root.accent
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: root.text
            size: KorvelSizes.textSmall
            lineHeightFactor: 1.4
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }
    }
}
