import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// The eSIM tab's home: the header with the active count, the rail of "my eSIMs" and the
// marketplace, and the chosen tab's body. Owned eSIMs open their live detail; the marketplace
// lists regions or countries (searchable) and opens their plans.
KorvelScaffold {
    id: root

    heading: pageTitle

    property var route
    required property KorvelEsimViewModel viewModel

    // The offline banner is said to screen readers as it comes up on the marketplace, once until it
    // goes; the page keeps what it said, as the list that holds the banner is made again on each
    // load. A banner up as the page opens is read with the page.
    property bool offlineUp: false

    function offlineShown(): bool {
        return root.viewModel.tab === 1 && root.viewModel.marketOffline;
    }

    readonly property Connections offlineNotice: Connections {
        target: root.viewModel

        function onChanged() {
            const up = root.offlineShown();
            if (up && !root.offlineUp)
                Announcer.say(Spoken.phrase([Tr.esim.marketplace.offlineTitle, Tr.esim.marketplace.offlineBody]));
            root.offlineUp = up;
        }
    }

    Component.onCompleted: root.offlineUp = root.offlineShown()

    // The one-time notice opens once the page shows in a window: a popup has nowhere to open
    // without one, and a page on a hidden tab or under another page would tell it out of sight.
    // It stays due until the user has closed it.
    // Left open while another tab or page showed, it is the one shown again, never a second over it.
    // While the keyboard stays on the window's tabs, which the arrows move it along, the page only
    // shows in passing: the notice waits until the page takes the keyboard, as it does when the user
    // goes into it.
    readonly property bool passing: (root.Window.activeFocusItem as KorvelChoice)?.keepsFocus ?? false
    readonly property bool noticeOpens: root.viewModel.noticeDue && root.Window.window !== null && root.visible
                                        && !root.passing
    property T.Popup notice: null
    // On the next turn: the dialog takes the keyboard, which `passing` reads.
    onNoticeOpensChanged: root.noticeOpener.restart()
    readonly property Timer noticeOpener: Timer {
        interval: 0
        onTriggered: root.openNotice()
    }

    function openNotice() {
        if (!root.noticeOpens || root.notice)
            return;
        root.notice = root.noticeDialog.createObject(root) as T.Popup;
        root.notice.open();
    }

    ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceMd
            Layout.preferredHeight: 32

            KorvelWordmark {
                size: 16
                tone: "technical"
                Accessible.role: Accessible.StaticText
                Accessible.name: KorvelThemeProvider.copyOf("technical").brand
            }

            Item {
                Layout.fillWidth: true
            }

            // Made only while an eSIM is active.
            Loader {
                active: root.viewModel.activeCount > 0
                visible: active
                sourceComponent: KorvelChip {
                    objectName: "esim.activePill"
                    label: Tr.esim.list.activePill(root.viewModel.activeCount)
                    color: KorvelTheme.tokens.accent
                }
            }
        }

        KorvelLabel {
            id: pageTitle

            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceSm
            text: Tr.esim.title
            Accessible.role: Accessible.Heading
            Accessible.name: text
            size: KorvelSizes.textHeading
            weight: Font.Bold
            letter: -0.03
        }

        KorvelChoiceGroup {
            id: rail

            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceMd
            tabs: true
            current: root.viewModel.tab
            onPicked: index => root.viewModel.selectTab(index)

            RowLayout {
                anchors.fill: parent
                spacing: 0

                RailCell {
                    objectName: "esim.tab.mine"
                    index: 0
                    name: root.viewModel.mineLabel
                }

                RailCell {
                    objectName: "esim.tab.market"
                    index: 1
                    name: Tr.esim.tabs.market
                }
            }
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: root.viewModel.tab === 0
                ? (root.viewModel.owned.state.hasData ? root.mineList : root.mineLoading)
                : (root.viewModel.marketLoading ? root.marketLoading : root.marketList)
        }
    }

    // One cell of the rail: centred mono caption over a rule, accent and thicker when chosen.
    component RailCell: KorvelChoice {
        id: cell

        group: rail
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 40

        KorvelLabel {
            anchors.centerIn: parent
            text: cell.name
            mono: true
            size: KorvelSizes.textLabel
            weight: Font.DemiBold
            color: cell.selected ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: cell.selected ? 2 : 1
            color: cell.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        }
    }

    readonly property Component mineLoading: Component {
        KorvelAsyncRetry {
            state: root.viewModel.owned.state
            loadingText: "Loading…"
            reconnectingText: "Reconnecting…"
            onRetry: root.viewModel.retryOwned()
        }
    }

    readonly property Component mineList: Component {
        EsimMineList {
            viewModel: root.viewModel
        }
    }

    readonly property Component marketLoading: Component {
        KorvelPullToRefresh {
            refreshing: root.viewModel.marketRefreshing
            onRefresh: root.viewModel.refreshCatalog()

            Flickable {
                id: waiting

                contentWidth: width
                contentHeight: height + 1
                boundsBehavior: Flickable.DragOverBounds

                Column {
                    anchors.centerIn: parent
                    spacing: KorvelSizes.spaceMd

                    KorvelSpinner {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 22
                        height: 22
                    }

                    KorvelLabel {
                        text: Tr.common.loading
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }
        }
    }

    // Built lazily: only the rows in and near the view exist, as a catalogue can cover every
    // country. The banner, the mode toggle, the search field and the count scroll with the rows.
    readonly property Component marketList: Component {
        KorvelPullToRefresh {
            refreshing: root.viewModel.marketRefreshing
            onRefresh: root.viewModel.refreshCatalog()

            KorvelLazyList {
                id: market

                objectName: "esim.market"
                topMargin: KorvelSizes.spaceMd
                bottomMargin: KorvelSizes.spaceXxl
                spacing: KorvelSizes.spaceMd
                boundsBehavior: Flickable.DragOverBounds
                clip: true
                model: root.viewModel.browse
                header: root.marketHeader
                delegate: root.browseRow
                exit: marketExit
                listName: root.viewModel.browseLabel !== "" ? root.viewModel.browseLabel : root.viewModel.browseEmptyNote

                // Shift+Tab arriving here, from the controls that follow the page, enters the
                // list at its last row.
                KorvelLazyListEdge {
                    id: marketExit

                    parent: market
                    lazyList: market
                }
            }
        }
    }

    readonly property Component marketHeader: Component {
        EsimMarketHeader {
            viewModel: root.viewModel
        }
    }

    readonly property bool mirrored: root.LayoutMirroring.enabled

    // A region or a country with its plan count; opens its plans. Tab and Shift+Tab go by the
    // rows' place in the list; a row makes its focus mark the first time it takes the focus. Its
    // role, name and press are the drawn row's, made only once a screen reader reads it.
    readonly property Component browseRow: Component {
        EsimMarketRow {
            id: row

            required property int index
            required property string location
            required emoji
            required title
            required count
            property Item ring: null

            objectName: "esim.browse." + location
            x: KorvelSizes.spaceXl
            width: ListView.view ? ListView.view.width - 2 * KorvelSizes.spaceXl : 0
            height: 56
            mirrored: root.mirrored
            activeFocusOnTab: true
            onClicked: root.viewModel.openBrowse(row.location)
            onActiveFocusChanged: {
                if (row.activeFocus && !row.ring)
                    row.ring = root.rowRing.createObject(row);
            }
            Keys.onTabPressed: event => (row.ListView.view as KorvelLazyList).stepFocus(row.index, (event.modifiers & Qt.ShiftModifier) === 0)
            Keys.onBacktabPressed: (row.ListView.view as KorvelLazyList).stepFocus(row.index, false)
            Accessible.focusable: true
        }
    }

    readonly property Component rowRing: Component {
        KorvelFocusRing {}
    }

    readonly property Component noticeDialog: Component {
        KorvelConfirmDialog {
            objectName: "esim.unsupportedNotice"
            title: root.viewModel.noticeTitle
            body: root.viewModel.noticeBody
            confirmLabel: root.viewModel.noticeOk
            confirmAsText: true
            onClosed: {
                root.viewModel.noticeClosed()
                destroy()
            }
        }
    }
}
