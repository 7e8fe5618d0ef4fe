import QtQuick
import Korvel

// The root page: the router's pages under the resolved colour set, mirrored for right-to-left
// locales.
Item {
    id: root

    required property KorvelAppRoot app

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    KorvelTheme.tokens: KorvelThemeProvider.tokens

    RouterView {
        anchors.fill: parent
        router: root.app.router
        viewModels: root.app
    }
}
