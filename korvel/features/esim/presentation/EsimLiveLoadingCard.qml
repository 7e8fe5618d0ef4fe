import QtQuick
import Korvel

// A card that waits: a spinner in its middle.
Rectangle {
    implicitHeight: 120
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.hairline

    KorvelSpinner {
        anchors.centerIn: parent
        width: 22
        height: 22
    }
}
