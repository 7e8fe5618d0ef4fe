import QtQuick
import Korvel

// The page frame of every screen: holds the colour set resolved from the appearance preferences
// for everything below it and fills the page with its background. On a wide window the page's
// content keeps to a centred column, so rows, cards and controls stay as the design draws them.
Rectangle {
    id: root

    default property Item child
    // The widest the content grows.
    property real contentMaxWidth: KorvelSizes.readingColumn

    // Puts the content into its column, filling it.
    function place() {
        if (!root.child)
            return;
        root.child.parent = content;
        root.child.anchors.fill = content;
    }

    KorvelTheme.tokens: KorvelThemeProvider.tokens
    color: KorvelTheme.tokens.background
    onChildChanged: root.place()
    Component.onCompleted: root.place()

    Item {
        id: content
        objectName: "scaffold.content"

        readonly property real maxWidth: root.contentMaxWidth

        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, root.contentMaxWidth)
    }
}
