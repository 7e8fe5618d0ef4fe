import QtQuick
import QtQuick.Layouts
import Korvel

// The frame around the four tab branches: the branch container above the tab bar, under the
// colour set resolved from the appearance preferences.
//
// `navigationShell` is the router's branch container: an item that shows the current branch's
// pages and offers `currentIndex` (the current branch, which is also the tab's index) and
// `goBranch(index, initialLocation)`. Tapping a tab goes to that branch where the user left it;
// tapping the current tab takes its branch back to its first page.
Rectangle {
    id: root

    property Item navigationShell: null

    function selectTab(tab) {
        if (navigationShell)
            navigationShell.goBranch(tab, tab === navigationShell.currentIndex);
    }

    KorvelTheme.tokens: KorvelThemeProvider.tokens
    color: KorvelTheme.tokens.background

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        KorvelSlot {
            Layout.fillWidth: true
            Layout.fillHeight: true
            fill: true
            item: root.navigationShell
        }

        KorvelTabBar {
            Layout.fillWidth: true
            current: root.navigationShell ? root.navigationShell.currentIndex : 0
            onSelect: tab => root.selectTab(tab)
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
