import QtQuick
import Korvel

// Draws what the router holds: the tab shell with one page host per branch (a branch's page
// stays alive while another branch is shown) and the full-window pages over it.
Item {
    id: view

    required property var router
    // Makes the view model of a page being shown: createViewModel(screen, arguments).
    required property var viewModels

    // The page host of one stack: shows the stack's top page, built anew only when the top page
    // itself changes. Every navigation hands each host a fresh list; a page that is still on top
    // must keep its view model and state.
    component PageHost: Loader {
        property var pages: []
        readonly property var topPage: pages.length > 0 ? pages[pages.length - 1] : null
        property string shownPage: ""

        function show() {
            const page = topPage ? [pages.length, topPage.screen, topPage.location, JSON.stringify(topPage.arguments)].join("\n") : "";
            if (page === shownPage)
                return;
            shownPage = page;
            if (topPage)
                setSource(view.router.pageUrl(topPage.screen), {
                    "route": topPage,
                    "viewModel": view.viewModels.createViewModel(topPage.screen, topPage.arguments)
                });
            else
                source = "";
        }

        onTopPageChanged: show()
    }

    Item {
        id: shell

        readonly property int currentIndex: view.router.currentBranch

        function goBranch(index, initialLocation) {
            view.router.goBranch(index, initialLocation);
        }

        Repeater {
            model: 4

            PageHost {
                required property int index

                anchors.fill: parent
                visible: index === shell.currentIndex
                active: pages.length > 0
                pages: {
                    view.router.location; // re-read on every navigation
                    return view.router.branchPages(index);
                }
            }
        }
    }

    KorvelShellPage {
        anchors.fill: parent
        visible: view.router.shellVisible
        navigationShell: shell
    }

    PageHost {
        anchors.fill: parent
        visible: pages.length > 0
        pages: view.router.rootPages
    }
}
