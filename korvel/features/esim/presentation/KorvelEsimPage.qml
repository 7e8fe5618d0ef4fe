import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// The eSIM tab's home: the header with the active count, the rail of "my eSIMs" and the
// marketplace, and the chosen tab's body. Owned eSIMs open their live detail; the marketplace
// lists regions or countries (searchable) and opens their plans.
KorvelScaffold {
    id: root

    property var route
    required property KorvelEsimViewModel viewModel

    ColumnLayout {
        spacing: 0

        Connections {
            target: root.viewModel
            function onUnsupportedNotice() {
                (root.noticeDialog.createObject(root) as T.Popup).open()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceMd
            Layout.preferredHeight: 32

            KorvelWordmark {
                size: 16
                tone: "technical"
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
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceSm
            text: Tr.esim.title
            size: KorvelSizes.textHeading
            weight: Font.Bold
            letter: -0.03
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceMd
            spacing: 0

            RailCell {
                objectName: "esim.tab.mine"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: root.viewModel.mineLabel
                selected: root.viewModel.tab === 0
                onTap: root.viewModel.selectTab(0)
            }

            RailCell {
                objectName: "esim.tab.market"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Tr.esim.tabs.market
                selected: root.viewModel.tab === 1
                onTap: root.viewModel.selectTab(1)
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
    component RailCell: Tappable {
        id: cell

        property string label
        property bool selected: false

        implicitHeight: 40
        Accessible.name: label

        KorvelLabel {
            anchors.centerIn: parent
            text: cell.label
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

    // A bordered bar that takes taps, Enter and Space.
    component Tappable: Item {
        id: tappable

        signal tap()

        activeFocusOnTab: true
        Keys.onReturnPressed: tappable.tap()
        Keys.onEnterPressed: tappable.tap()
        Keys.onSpacePressed: tappable.tap()
        Accessible.role: Accessible.Button
        Accessible.onPressAction: tappable.tap()

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: tappable.tap()
        }

        KorvelFocusRing {}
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
        KorvelPullToRefresh {
            refreshing: root.viewModel.ownedRefreshing
            onRefresh: root.viewModel.refreshOwned()

            Flickable {
                id: list

                contentWidth: width
                contentHeight: Math.max(height + 1, mine.implicitHeight + KorvelSizes.spaceXxl)
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                ColumnLayout {
                    id: mine

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceMd
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceMd

                    Repeater {
                        model: root.viewModel.owned

                        OwnedCard {
                            Layout.fillWidth: true
                        }
                    }

                    Tappable {
                        objectName: "esim.browseMore"
                        Layout.fillWidth: true
                        visible: root.viewModel.owned.count > 0
                        implicitHeight: 48
                        Accessible.name: Tr.esim.list.browseMore
                        onTap: root.viewModel.browseMarketplace()

                        Rectangle {
                            anchors.fill: parent
                            color: "transparent"
                            border.width: 1
                            border.color: KorvelTheme.tokens.accent
                        }

                        KorvelLabel {
                            anchors.centerIn: parent
                            text: Tr.esim.list.browseMore
                            size: KorvelSizes.textBody
                            weight: Font.DemiBold
                            color: KorvelTheme.tokens.accent
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.minimumHeight: list.height - 2 * KorvelSizes.spaceXl
                        visible: root.viewModel.owned.count === 0
                        spacing: KorvelSizes.spaceLg

                        Item {
                            Layout.fillHeight: true
                        }

                        KorvelCard {
                            Layout.fillWidth: true

                            ColumnLayout {
                                spacing: KorvelSizes.spaceMd

                                Rectangle {
                                    Layout.alignment: Qt.AlignHCenter
                                    implicitWidth: 48
                                    implicitHeight: 48
                                    color: "transparent"
                                    border.width: 1
                                    border.color: KorvelTheme.tokens.accent

                                    KorvelIcon {
                                        anchors.centerIn: parent
                                        name: "sim"
                                        size: 22
                                        color: KorvelTheme.tokens.accent
                                    }
                                }

                                KorvelLabel {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    text: Tr.esim.list.emptyTitle
                                    size: KorvelSizes.textTitle
                                    weight: Font.Bold
                                }

                                KorvelLabel {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    text: Tr.esim.list.emptyBody
                                    size: KorvelSizes.textNote
                                    color: KorvelTheme.tokens.inkSecondary
                                    wrapMode: Text.Wrap
                                    lineHeightFactor: 1.4
                                }
                            }
                        }

                        KorvelBtn {
                            objectName: "esim.browseCta"
                            Layout.fillWidth: true
                            fullWidth: true
                            label: Tr.esim.list.browseCta
                            onTap: root.viewModel.browseMarketplace()
                        }

                        Item {
                            Layout.fillHeight: true
                        }
                    }
                }
            }
        }
    }

    // One owned eSIM: flag, title, tag, then its usage or its state, and its phone number.
    component OwnedCard: Tappable {
        id: card

        required property string iccid
        required property string title
        required property bool dataPhone
        required property string subLine
        required property bool showUsage
        required property string activation
        required property string usageLine
        required property string percentLeft
        required property real fraction
        required property string usageSemantics
        required property string phone
        required property url flagUrl
        required property string flagEmoji
        required property string flagBadge

        objectName: "esim.owned." + iccid
        implicitHeight: cardBody.implicitHeight + 2 * KorvelSizes.inset
        Accessible.name: title
        onTap: root.viewModel.openOwned(card.iccid)

        Rectangle {
            anchors.fill: parent
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: KorvelTheme.tokens.hairline
        }

        ColumnLayout {
            id: cardBody

            x: KorvelSizes.inset
            y: KorvelSizes.inset
            width: card.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceSm

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceMd

                EsimFlag {
                    implicitWidth: 44
                    implicitHeight: 32
                    imageUrl: card.flagUrl
                    emoji: card.flagEmoji
                    badge: card.flagBadge
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: card.title
                    size: KorvelSizes.textTitle
                    weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                KorvelChip {
                    label: card.dataPhone ? Tr.esim.list.tagDataPhone : Tr.esim.list.tagData
                    color: KorvelTheme.tokens.positive
                }

                KorvelIcon {
                    name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                    size: 16
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                visible: card.subLine !== ""
                text: card.subLine
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkSecondary
                elide: Text.ElideRight
            }

            KorvelLabel {
                Layout.fillWidth: true
                visible: !card.showUsage
                text: card.activation
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
            }

            RowLayout {
                Layout.fillWidth: true
                visible: card.showUsage

                KorvelLabel {
                    Layout.fillWidth: true
                    text: card.usageLine
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkSecondary
                }

                KorvelLabel {
                    text: card.percentLeft
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkSecondary
                }
            }

            Rectangle {
                Layout.fillWidth: true
                visible: card.showUsage
                implicitHeight: 6
                color: KorvelTheme.tokens.hairline
                Accessible.role: Accessible.ProgressBar
                Accessible.name: Tr.esim.list.usageBarSemantics
                Accessible.description: card.usageSemantics

                Rectangle {
                    anchors.left: parent.left
                    width: parent.width * card.fraction
                    height: parent.height
                    color: KorvelTheme.tokens.accent
                }
            }

            RowLayout {
                Layout.fillWidth: true
                visible: card.phone !== ""

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.esim.list.phoneLabel
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    text: card.phone
                    mono: true
                    size: KorvelSizes.textLabel
                }
            }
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

                // Shift+Tab arriving here, from the controls that follow the page, enters the
                // list at its last row.
                Item {
                    id: marketExit

                    parent: market
                    activeFocusOnTab: true
                    Accessible.ignored: true
                }
            }
        }
    }

    readonly property Component marketHeader: Component {
        Item {
            id: header

            width: ListView.view.width
            implicitHeight: browse.implicitHeight + KorvelSizes.spaceMd

            ColumnLayout {
                id: browse

                x: KorvelSizes.spaceXl
                width: header.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                // Made only while the catalogue is offline.
                Loader {
                    Layout.fillWidth: true
                    active: root.viewModel.marketOffline
                    visible: active
                    sourceComponent: root.offlineBanner
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 40
                    color: "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: 1
                        spacing: 0

                        ModeSegment {
                            objectName: "esim.mode.regions"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            label: Tr.esim.marketplace.regions
                            selected: root.viewModel.browseMode === 0
                            onTap: root.viewModel.setBrowseMode(0)
                        }

                        Rectangle {
                            Layout.fillHeight: true
                            implicitWidth: 1
                            color: KorvelTheme.tokens.hairline
                        }

                        ModeSegment {
                            objectName: "esim.mode.countries"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            Layout.preferredWidth: 1
                            label: Tr.esim.marketplace.countries
                            selected: root.viewModel.browseMode === 1
                            onTap: root.viewModel.setBrowseMode(1)
                        }
                    }
                }

                KorvelSearchField {
                    objectName: "esim.search"
                    Layout.fillWidth: true
                    text: root.viewModel.query
                    hint: root.viewModel.searchHint
                    onEdited: text => root.viewModel.setQuery(text)
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: root.viewModel.browseLabel !== ""

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: root.viewModel.browseLabel.toUpperCase()
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                    }

                    KorvelLabel {
                        text: root.viewModel.browse.count
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                KorvelLabel {
                    objectName: "esim.browse.empty"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceXl
                    visible: root.viewModel.browseEmptyNote !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.viewModel.browseEmptyNote
                    size: KorvelSizes.textNote
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }

            // Tab arriving here, past the search field, enters the list at its first row.
            Item {
                activeFocusOnTab: true
                Accessible.ignored: true
                Component.onCompleted: (header.ListView.view as KorvelLazyList).entry = this
            }
        }
    }

    readonly property Component offlineBanner: Component {
        Rectangle {
            objectName: "esim.offline"
            implicitHeight: offline.implicitHeight + 2 * KorvelSizes.inset
            color: "transparent"
            border.width: 1
            border.color: KorvelTheme.tokens.inkMuted

            RowLayout {
                id: offline

                x: KorvelSizes.inset
                y: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                spacing: KorvelSizes.spaceMd

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXxs

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.marketplace.offlineTitle
                        size: KorvelSizes.textNote
                        weight: Font.Bold
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.marketplace.offlineBody
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }
                }

                KorvelBtn {
                    objectName: "esim.offline.retry"
                    label: Tr.common.retry
                    variant: "outline"
                    size: "sm"
                    Accessible.name: Tr.esim.marketplace.offlineRetrySemantics
                    onTap: root.viewModel.retryCatalog()
                }
            }
        }
    }

    component ModeSegment: Tappable {
        id: segment

        property string label
        property bool selected: false

        Accessible.name: label

        Rectangle {
            anchors.fill: parent
            color: segment.selected ? KorvelTheme.tokens.accent : "transparent"
        }

        KorvelLabel {
            anchors.centerIn: parent
            text: segment.label
            size: KorvelSizes.textNote
            weight: Font.DemiBold
            color: segment.selected ? KorvelTheme.tokens.background : KorvelTheme.tokens.inkSecondary
        }
    }

    readonly property bool mirrored: root.LayoutMirroring.enabled

    // A region or a country with its plan count; opens its plans. Tab and Shift+Tab go by the
    // rows' place in the list; a row makes its focus mark the first time it takes the focus.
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
            Accessible.role: Accessible.Button
            Accessible.name: row.title
            Accessible.onPressAction: root.viewModel.openBrowse(row.location)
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
            onClosed: destroy()
        }
    }
}
