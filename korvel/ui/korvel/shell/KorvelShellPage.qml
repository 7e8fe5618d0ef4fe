import QtQuick
import QtQuick.Layouts
import Korvel

// The frame around the four tab branches: the branch container above the tab bar, under the
// colour set resolved from the appearance preferences.
//
// `navigationShell` is the router's branch container, the item that shows the current branch's
// pages; `currentIndex` is the current branch, which is also the tab's index. Tapping a tab asks
// for that branch where the user left it (`branchRequested`); tapping the current tab asks for its
// branch back at its first page.
Rectangle {
    id: root

    property Item navigationShell: null
    property int currentIndex: 0

    signal branchRequested(int index, bool initialLocation)

    function selectTab(tab) {
        branchRequested(tab, tab === currentIndex);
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
            current: root.currentIndex
            onSelect: tab => root.selectTab(tab)
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
