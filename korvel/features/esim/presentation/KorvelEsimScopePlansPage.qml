import QtQuick
import QtQuick.Layouts
import Korvel

// The plans of one region or country: sort chips (price, data) and the voice filter over the
// plan rows, one row per offer with its variants; a row opens the plan's detail.
KorvelScaffold {
    id: root

    property var route
    required property KorvelEsimScopePlansViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "esimScope"
            Layout.fillWidth: true
            title: root.viewModel.title
            showBack: true
            onBack: root.viewModel.back()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceSm
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                text: root.viewModel.emoji
                size: 24
            }

            Flickable {
                Layout.fillWidth: true
                implicitHeight: chips.implicitHeight
                contentWidth: chips.implicitWidth
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: chips

                    spacing: KorvelSizes.spaceSm

                    SortChip {
                        objectName: "esimScope.sort.price"
                        label: Tr.esim.scope.sortPrice
                        active: root.viewModel.sort <= 1
                        descending: root.viewModel.sort === 1
                        onTap: root.viewModel.tapPrice()
                    }

                    SortChip {
                        objectName: "esimScope.sort.data"
                        label: Tr.esim.scope.sortData
                        active: root.viewModel.sort >= 2
                        descending: root.viewModel.sort === 3
                        onTap: root.viewModel.tapData()
                    }

                    SortChip {
                        objectName: "esimScope.voice"
                        visible: root.viewModel.voiceAvailable
                        label: Tr.esim.scope.filterDataPhone
                        active: root.viewModel.voiceOnly
                        arrow: false
                        onTap: root.viewModel.toggleVoice()
                    }
                }
            }
        }

        // Tab arriving here enters the list at its first plan row.
        Item {
            id: listEntry

            activeFocusOnTab: true
            Accessible.ignored: true
            onActiveFocusChanged: {
                if (listEntry.activeFocus)
                    root.stepFocus(-1, true);
            }
        }

        // Built lazily: only the rows in and near the view exist, as a region can hold hundreds.
        // The window's Tab chain follows the order rows happen to be built in, so the rows and the
        // two stops around the list pass the focus on themselves, by the rows' place in the list.
        ListView {
            id: list

            objectName: "esimScope.list"
            Layout.fillWidth: true
            Layout.fillHeight: true
            topMargin: KorvelSizes.spaceMd
            bottomMargin: KorvelSizes.spaceXxl
            spacing: KorvelSizes.spaceMd
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            model: root.viewModel.items
            header: root.listHeader
            delegate: root.scopeItem
        }

        // Shift+Tab arriving here, from the controls that follow the page, enters the list at
        // its last plan row.
        Item {
            id: listExit

            activeFocusOnTab: true
            Accessible.ignored: true
            onActiveFocusChanged: {
                if (listExit.activeFocus)
                    root.stepFocus(list.count, false);
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // The empty text and the plan count above the rows; they scroll with the list.
    readonly property Component listHeader: Component {
        Item {
            width: list.width
            implicitHeight: lines.implicitHeight > 0 ? lines.implicitHeight + KorvelSizes.spaceMd : 0

            ColumnLayout {
                id: lines

                x: KorvelSizes.spaceXl
                width: parent.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    objectName: "esimScope.empty"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceXxl
                    visible: root.viewModel.emptyText !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.viewModel.emptyText
                    size: KorvelSizes.textNote
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    visible: root.viewModel.countLine !== ""
                    text: root.viewModel.countLine
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }
            }
        }
    }

    readonly property Component scopeItem: Component {
        ScopeItem {}
    }

    // Moves the focus from the row at `from` to the next (or previous) plan row, building it
    // first when it is not built yet; past the first or last row the focus leaves the list.
    function stepFocus(from: int, forward: bool) {
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason;
        for (let i = forward ? from + 1 : from - 1; i >= 0 && i < list.count; i += forward ? 1 : -1) {
            list.positionViewAtIndex(i, ListView.Contain);
            const next = list.itemAtIndex(i);
            if (next && next.activeFocusOnTab) {
                next.forceActiveFocus(reason);
                return;
            }
        }
        const outside = forward ? listExit.nextItemInFocusChain(true) : listEntry.nextItemInFocusChain(false);
        if (outside)
            outside.forceActiveFocus(reason);
    }

    // A chip that takes taps, Enter and Space: accent-filled when active, with the sort arrow.
    component SortChip: Item {
        id: chip

        property string label
        property bool active: false
        property bool descending: false
        property bool arrow: true

        signal tap()

        implicitWidth: chipRow.implicitWidth + 2 * KorvelSizes.spaceMd
        implicitHeight: 30
        activeFocusOnTab: true
        Keys.onReturnPressed: chip.tap()
        Keys.onEnterPressed: chip.tap()
        Keys.onSpacePressed: chip.tap()
        Accessible.role: Accessible.Button
        Accessible.name: label
        Accessible.onPressAction: chip.tap()

        Rectangle {
            anchors.fill: parent
            color: chip.active ? KorvelTheme.tokens.accent : KorvelTheme.tokens.surface
            border.width: 1
            border.color: chip.active ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        }

        Row {
            id: chipRow

            anchors.centerIn: parent
            spacing: KorvelSizes.spaceXs

            KorvelLabel {
                text: chip.label
                size: KorvelSizes.textSmall
                weight: Font.DemiBold
                color: chip.active ? KorvelTheme.tokens.background : KorvelTheme.tokens.inkSecondary
            }

            KorvelIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.active && chip.arrow
                name: "chevDown"
                size: 12
                rotation: chip.descending ? 0 : 180
                color: KorvelTheme.tokens.background
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: chip.tap()
        }

        KorvelFocusRing {}
    }

    // A section caption, or one plan row.
    component ScopeItem: Item {
        id: item

        required property int index
        required property bool section
        required property string label
        required property int count
        required property string planId
        required property string title
        required property string validity
        required property string carriers
        required property string carriersChoose
        required property string price
        required property string perGb
        required property bool bestValue
        required property bool fiveG
        required property bool hotspot
        required property bool voice
        required property var chips
        required property string moreChips
        required property url flagUrl
        required property string flagEmoji
        required property string flagBadge

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: item.section ? caption.implicitHeight + KorvelSizes.spaceSm : card.implicitHeight
        objectName: item.section ? "" : "esimScope.plan." + item.planId
        activeFocusOnTab: !item.section
        onActiveFocusChanged: {
            if (item.activeFocus && item.ListView.view)
                item.ListView.view.positionViewAtIndex(item.index, ListView.Contain);
        }
        Keys.onTabPressed: event => root.stepFocus(item.index, (event.modifiers & Qt.ShiftModifier) === 0)
        Keys.onBacktabPressed: root.stepFocus(item.index, false)
        Keys.onReturnPressed: root.viewModel.openPlan(item.planId)
        Keys.onEnterPressed: root.viewModel.openPlan(item.planId)
        Keys.onSpacePressed: root.viewModel.openPlan(item.planId)
        Accessible.role: item.section ? Accessible.StaticText : Accessible.Button
        Accessible.name: item.section ? item.label : item.title

        RowLayout {
            id: caption

            visible: item.section
            x: KorvelSizes.spaceXl
            width: item.width - 2 * KorvelSizes.spaceXl
            y: KorvelSizes.spaceSm

            KorvelLabel {
                Layout.fillWidth: true
                text: item.label.toUpperCase()
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                text: item.count
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }
        }

        Rectangle {
            id: card

            visible: !item.section
            x: KorvelSizes.spaceXl
            width: item.width - 2 * KorvelSizes.spaceXl
            implicitHeight: rowBody.implicitHeight + 2 * KorvelSizes.inset
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: KorvelTheme.tokens.hairline

            Rectangle {
                visible: item.bestValue
                width: 3
                height: parent.height
                color: KorvelTheme.tokens.accent
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.viewModel.openPlan(item.planId)
            }

            ColumnLayout {
                id: rowBody

                x: KorvelSizes.inset
                y: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                spacing: KorvelSizes.spaceSm

                RowLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceMd

                    EsimFlag {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 40
                        implicitHeight: 30
                        imageUrl: item.flagUrl
                        emoji: item.flagEmoji
                        badge: item.flagBadge
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: KorvelSizes.spaceXxs

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: item.title
                            size: KorvelSizes.textBody
                            weight: Font.Bold
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            visible: item.validity !== ""
                            text: item.validity
                            mono: true
                            size: KorvelSizes.textLabel
                            color: KorvelTheme.tokens.inkSecondary
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            visible: item.carriers !== ""
                            spacing: KorvelSizes.spaceXs

                            KorvelIcon {
                                name: "sim"
                                size: 12
                                color: KorvelTheme.tokens.inkMuted
                            }

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: item.carriers
                                size: KorvelSizes.textSmall
                                color: KorvelTheme.tokens.inkSecondary
                                elide: Text.ElideRight
                            }

                            KorvelLabel {
                                visible: item.carriersChoose !== ""
                                text: item.carriersChoose
                                size: KorvelSizes.textSmall
                                color: KorvelTheme.tokens.accent
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: KorvelSizes.spaceXxs

                        KorvelLabel {
                            Layout.alignment: Qt.AlignRight
                            text: item.price
                            size: KorvelSizes.textTitle
                            weight: Font.Bold
                            color: KorvelTheme.tokens.accent
                        }

                        KorvelLabel {
                            Layout.alignment: Qt.AlignRight
                            visible: item.perGb !== ""
                            text: item.perGb
                            mono: true
                            size: KorvelSizes.textLabel
                            color: item.bestValue ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
                        }
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXs

                    Badge {
                        visible: item.bestValue
                        label: "Best value"
                        outlined: true
                    }

                    Badge {
                        visible: item.fiveG
                        label: "5G"
                    }

                    Badge {
                        visible: item.hotspot
                        label: "Hotspot"
                    }

                    Badge {
                        label: item.voice ? "Voice" : "Data-only"
                        muted: !item.voice
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    visible: item.chips.length > 0
                    spacing: KorvelSizes.spaceXs

                    Repeater {
                        model: item.chips

                        Rectangle {
                            id: countryChip

                            required property string modelData

                            implicitWidth: chipText.implicitWidth + 2 * KorvelSizes.spaceSm
                            implicitHeight: chipText.implicitHeight + KorvelSizes.spaceXs
                            color: "transparent"
                            border.width: 1
                            border.color: KorvelTheme.tokens.hairline

                            KorvelLabel {
                                id: chipText

                                anchors.centerIn: parent
                                text: countryChip.modelData
                                mono: true
                                size: KorvelSizes.textMicro
                                color: KorvelTheme.tokens.inkSecondary
                            }
                        }
                    }

                    KorvelLabel {
                        visible: item.moreChips !== ""
                        text: item.moreChips
                        mono: true
                        size: KorvelSizes.textMicro
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }

            // Around the card, not the full-width row that holds the focus.
            KorvelFocusRing {
                visible: item.activeFocus
            }
        }
    }

    // A plan badge; the same English texts in every locale.
    component Badge: Rectangle {
        id: badge

        property string label
        property bool outlined: false
        property bool muted: false

        implicitWidth: badgeText.implicitWidth + 2 * KorvelSizes.spaceSm
        implicitHeight: badgeText.implicitHeight + KorvelSizes.spaceXs
        color: outlined ? "transparent" : KorvelTheme.tokens.surfaceAlt
        border.width: outlined ? 1 : 0
        border.color: KorvelTheme.tokens.accent

        KorvelLabel {
            id: badgeText

            anchors.centerIn: parent
            text: badge.label.toUpperCase()
            mono: true
            size: KorvelSizes.textMicro
            weight: Font.DemiBold
            color: badge.outlined ? KorvelTheme.tokens.accent
                : (badge.muted ? KorvelTheme.tokens.inkMuted : KorvelTheme.tokens.inkSecondary)
        }
    }
}
