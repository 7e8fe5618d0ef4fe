import QtQuick
import Korvel

// The brand mark: the initial turned a quarter clockwise in the accent, then the product word of
// the tone's copy deck in lower case ("korvel" in every tone). Drawn at size 16.
Row {
    id: root

    property real size: 16
    property string tone: "technical"

    spacing: 0.16

    Accessible.role: Accessible.StaticText
    Accessible.name: KorvelThemeProvider.copyOf(root.tone).brand

    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: initial.height
        height: initial.width

        Text {
            id: initial
            anchors.centerIn: parent
            rotation: 90
            text: "K"
            textFormat: Text.PlainText
            color: KorvelTheme.tokens.accent
            font: KorvelText.wordmarkInitialFont()
            horizontalAlignment: Text.AlignHCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: 20.8
        }
    }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: KorvelThemeProvider.copyOf(root.tone).brand.toLowerCase()
        textFormat: Text.PlainText
        color: KorvelTheme.tokens.ink
        font: KorvelText.wordmarkFont()
        lineHeightMode: Text.FixedHeight
        lineHeight: 16
    }
}
