import QtQuick
import Korvel

// A card holding one paragraph in the secondary ink.
KorvelCard {
    id: textCard

    property string text

    padding: 14

    KorvelLabel {
        text: textCard.text
        size: 13
        lineHeightFactor: 1.4
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }
}
