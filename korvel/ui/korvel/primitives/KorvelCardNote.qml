import QtQuick
import Korvel

// A note in place of a card's content (nothing to list, loading, failed): the text in small
// muted type on the card surface with its hairline border.
KorvelCard {
    id: root

    property string text

    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    KorvelLabel {
        text: root.text
        size: 13
        color: KorvelTheme.tokens.inkMuted
        wrapMode: Text.Wrap
    }
}
