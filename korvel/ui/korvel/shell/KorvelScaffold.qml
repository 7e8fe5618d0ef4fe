import QtQuick
import Korvel

// The page frame of every screen: holds the colour set resolved from the appearance preferences
// for everything below it and fills the page with its background.
Rectangle {
    id: root

    default property Item child

    KorvelTheme.tokens: KorvelThemeProvider.tokens
    color: KorvelTheme.tokens.background

    KorvelSlot {
        anchors.fill: parent
        fill: true
        item: root.child
    }
}
