import QtQuick
import Korvel

// Draws what the router holds: the tab shell with one page host per branch (a branch's pages
// stay alive while another branch is shown) and the full-window pages over it.
Item {
    id: view

    required property ScreenFactory screens
    readonly property Router router: screens.router

    Item {
        id: shell

        readonly property int currentIndex: view.router.currentBranch

        Repeater {
            id: tabs

            model: ShellTabModel {}

            PageHost {
                required property int index

                anchors.fill: parent
                visible: index === shell.currentIndex
                screens: view.screens
                branch: index
            }
        }
    }

    // A full-window page covers the shell, which is then hidden: it is not drawn beneath the page,
    // and its tab gives up the keyboard focus until it shows again.
    KorvelShellPage {
        anchors.fill: parent
        visible: view.router.shellVisible && fullWindow.page === null
        navigationShell: shell
        currentIndex: shell.currentIndex
        onBranchRequested: (index, initialLocation) => view.router.goBranch(index, initialLocation)
    }

    // The keyboard's way back from the page that shows; Esc is left to sheets and dialogs.
    Shortcut {
        sequences: ["Alt+Left", "Back"]
        onActivated: {
            const host = fullWindow.page !== null ? fullWindow : (tabs.itemAt(shell.currentIndex) as PageHost);
            host?.goBack();
        }
    }

    PageHost {
        id: fullWindow
        anchors.fill: parent
        visible: page !== null
        screens: view.screens
        branch: -1
    }
}
