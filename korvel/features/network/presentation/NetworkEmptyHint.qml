import QtQuick
import Korvel

// The analyzer's empty state: a bordered box with one centred hint.
KorvelCard {
    id: root

    property string text

    padding: KorvelSizes.spaceLg
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    KorvelLabel {
        text: root.text
        size: KorvelSizes.textNote
        lineHeightFactor: 1.4
        color: KorvelTheme.tokens.inkSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
