import QtQuick
import Korvel

// The root page: the router's pages under the resolved colour set, on a window cleared to its
// background, mirrored for right-to-left locales, with the app's snackbar over them. Sheets and dialogs open in the window's overlay.
Item {
    id: root

    required property KorvelAppRoot app

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    KorvelTheme.tokens: KorvelThemeProvider.tokens

    // The window is cleared to the page background, which the pages then leave to it.
    Binding {
        target: root.Window.window
        property: "color"
        value: root.KorvelTheme.tokens.background
        when: root.Window.window !== null
    }

    RouterView {
        anchors.fill: parent
        screens: root.app.screens
    }

    KorvelSnackbarHost {}

    KorvelAnnouncement {}

    // Loaded by its address, right after the first frame is on screen, so that this file does not
    // import it: it brings the stock controls' templates and makes the window's overlay, which only
    // sheets and dialogs use, and the first frame shows none.
    Loader {
        id: mirroring

        active: false
        source: "../ui/korvel/primitives/WindowMirroring.qml"
    }

    Binding {
        target: mirroring.item
        property: "rightToLeft"
        value: Tr.rightToLeft
        when: mirroring.item !== null
    }

    // Made on the turn of the event loop after the first frame, never within it.
    Timer {
        id: afterFirstFrame

        interval: 0
        onTriggered: mirroring.active = true
    }

    Connections {
        target: root.Window.window
        enabled: !mirroring.active

        function onFrameSwapped() {
            afterFirstFrame.start();
        }
    }
}
