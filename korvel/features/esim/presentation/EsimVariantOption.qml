import QtQuick
import QtQuick.Layouts
import Korvel

// One variant of its group: radio mark, its carriers (and days), its price.
KorvelChoice {
    id: option

    required property string optionId
    required property string text
    required property string price

    objectName: "esimDetail.variant." + optionId
    implicitHeight: optionRow.implicitHeight + 24
    // What is inside a radio button is hidden from screen readers: its name carries the price.
    name: text + ", " + price

    Rectangle {
        anchors.fill: parent
        color: KorvelTheme.tokens.surface
        border.width: option.selected ? 2 : 1
        border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
    }

    RowLayout {
        id: optionRow

        anchors.fill: parent
        anchors.margins: 12
        spacing: 10

        Rectangle {
            implicitWidth: 18
            implicitHeight: 18
            radius: 9
            color: "transparent"
            border.width: 2
            border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

            Rectangle {
                anchors.centerIn: parent
                visible: option.selected
                width: 8
                height: 8
                radius: 4
                color: KorvelTheme.tokens.accent
            }
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: option.text
            size: 14
            weight: option.selected ? Font.Bold : Font.Medium
            elide: Text.ElideRight
        }

        KorvelLabel {
            text: option.price
            size: 15
            weight: Font.Bold
            color: KorvelTheme.tokens.accent
        }
    }
}
