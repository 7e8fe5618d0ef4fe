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

            KorvelEmoji {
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
        }

        // Built lazily: only the rows in and near the view exist, as a region can hold hundreds.
        KorvelLazyList {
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
            entry: listEntry
            exit: listExit
        }

        // Shift+Tab arriving here, from the controls that follow the page, enters the list at
        // its last plan row.
        Item {
            id: listExit

            activeFocusOnTab: true
            Accessible.ignored: true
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

    // The plan rows' text styles and colours, resolved once for the whole list rather than by
    // every text of every row.
    readonly property font captionFont: KorvelText.monoFont(KorvelSizes.textLabel)
    readonly property font titleFont: KorvelText.sansFont(KorvelSizes.textBody, NaN, Font.Bold)
    readonly property font metaFont: KorvelText.monoFont(KorvelSizes.textLabel)
    readonly property font carrierFont: KorvelText.sansFont(KorvelSizes.textSmall)
    readonly property font priceFont: KorvelText.sansFont(KorvelSizes.textTitle, NaN, Font.Bold)
    readonly property font badgeFont: KorvelText.monoFont(KorvelSizes.textMicro, NaN, Font.DemiBold)
    readonly property font chipFont: KorvelText.monoFont(KorvelSizes.textMicro)
    readonly property color accent: KorvelTheme.tokens.accent
    readonly property color positive: KorvelTheme.tokens.positive
    readonly property color surface: KorvelTheme.tokens.surface
    readonly property color hairline: KorvelTheme.tokens.hairline
    readonly property color inkSecondary: KorvelTheme.tokens.inkSecondary
    readonly property color inkMuted: KorvelTheme.tokens.inkMuted

    // A section caption, or one plan row. A region can list hundreds of plans, so a row is drawn
    // by the item itself with as few items as it needs; the rarer parts (the caption, the
    // best-value rule, the country chips and the focus mark) are made only where they show.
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
        required property var badges
        required property var chips
        required property string moreChips
        required property url flagUrl
        required property string flagEmoji
        required property string flagBadge

        readonly property real chipsTop: badgeRow.y + badgeRow.height + KorvelSizes.spaceSm
        property Item caption: null
        property Item rule: null
        property Item countryChips: null
        property Item ring: null

        function makeCaption() {
            if (item.caption)
                item.caption.destroy();
            item.caption = item.section ? root.captionPiece.createObject(item, { entry: item }) : null;
        }

        function makeRule() {
            if (item.rule)
                item.rule.destroy();
            item.rule = !item.section && item.bestValue ? root.rulePiece.createObject(card) : null;
        }

        function makeChips() {
            if (item.countryChips)
                item.countryChips.destroy();
            item.countryChips = !item.section && item.chips.length > 0
                ? root.chipsPiece.createObject(card, { entry: item })
                : null;
        }

        function makePieces() {
            item.makeCaption();
            item.makeRule();
            item.makeChips();
        }

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: item.section ? (item.caption ? item.caption.implicitHeight : 0) : card.height
        objectName: item.section ? "" : "esimScope.plan." + item.planId
        activeFocusOnTab: !item.section
        Component.onCompleted: item.makePieces()
        onSectionChanged: item.makePieces()
        onBestValueChanged: item.makeRule()
        onChipsChanged: item.makeChips()
        onActiveFocusChanged: {
            if (!item.activeFocus)
                return;
            if (!item.ring)
                item.ring = root.ringPiece.createObject(card, { entry: item });
            if (item.ListView.view)
                item.ListView.view.positionViewAtIndex(item.index, ListView.Contain);
        }
        Keys.onTabPressed: event => list.stepFocus(item.index, (event.modifiers & Qt.ShiftModifier) === 0)
        Keys.onBacktabPressed: list.stepFocus(item.index, false)
        Keys.onReturnPressed: root.viewModel.openPlan(item.planId)
        Keys.onEnterPressed: root.viewModel.openPlan(item.planId)
        Keys.onSpacePressed: root.viewModel.openPlan(item.planId)
        Accessible.role: item.section ? Accessible.StaticText : Accessible.Button
        Accessible.name: item.section ? item.label : item.title

        // The card: the flag, the title column and the price column side by side (the title
        // column centred on the tallest of the three, the other two at the top), then the badges.
        Rectangle {
            id: card

            readonly property real middleHeight: titleText.height
                + (validityText.visible ? KorvelSizes.spaceXxs + validityText.height : 0)
                + (simIcon.visible ? KorvelSizes.spaceXxs + card.carrierHeight : 0)
            readonly property real carrierTop: (validityText.visible ? validityText.y + validityText.height
                : titleText.y + titleText.height) + KorvelSizes.spaceXxs
            readonly property real carrierHeight: Math.max(12, carriersText.height, chooseText.visible ? chooseText.height : 0)
            readonly property real priceWidth: Math.max(priceText.implicitWidth, perGbText.visible ? perGbText.implicitWidth : 0)
            readonly property real topHeight: Math.max(flag.height, card.middleHeight,
                priceText.height + (perGbText.visible ? KorvelSizes.spaceXxs + perGbText.height : 0))

            visible: !item.section
            x: KorvelSizes.spaceXl
            width: item.width - 2 * KorvelSizes.spaceXl
            height: (item.countryChips ? item.countryChips.y + item.countryChips.height : badgeRow.y + badgeRow.height)
                + KorvelSizes.inset
            color: root.surface
            border.width: 1
            border.color: root.hairline

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.viewModel.openPlan(item.planId)
            }

            EsimFlag {
                id: flag

                anchors.left: parent.left
                anchors.leftMargin: KorvelSizes.inset
                y: KorvelSizes.inset
                width: 40
                height: 30
                imageUrl: item.flagUrl
                emoji: item.flagEmoji
                badge: item.flagBadge
            }

            KorvelLabel {
                id: titleText

                anchors.left: flag.right
                anchors.leftMargin: KorvelSizes.spaceMd
                anchors.right: parent.right
                anchors.rightMargin: KorvelSizes.inset + card.priceWidth + KorvelSizes.spaceMd
                y: KorvelSizes.inset + Math.round((card.topHeight - card.middleHeight) / 2)
                text: item.title
                font: root.titleFont
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }

            KorvelLabel {
                id: validityText

                anchors.left: titleText.left
                anchors.right: titleText.right
                y: titleText.y + titleText.height + KorvelSizes.spaceXxs
                visible: item.validity !== ""
                text: item.validity
                font: root.metaFont
                color: root.inkSecondary
            }

            KorvelIcon {
                id: simIcon

                anchors.left: titleText.left
                y: card.carrierTop + (card.carrierHeight - 12) / 2
                visible: item.carriers !== ""
                name: "sim"
                size: 12
                color: root.inkMuted
            }

            KorvelLabel {
                id: carriersText

                anchors.left: simIcon.right
                anchors.leftMargin: KorvelSizes.spaceXs
                anchors.right: chooseText.visible ? chooseText.left : titleText.right
                anchors.rightMargin: chooseText.visible ? KorvelSizes.spaceXs : 0
                y: card.carrierTop + (card.carrierHeight - carriersText.height) / 2
                visible: simIcon.visible
                text: item.carriers
                font: root.carrierFont
                color: root.inkSecondary
                elide: Text.ElideRight
            }

            KorvelLabel {
                id: chooseText

                width: Math.ceil(chooseText.implicitWidth)
                anchors.right: titleText.right
                y: card.carrierTop + (card.carrierHeight - chooseText.height) / 2
                visible: simIcon.visible && item.carriersChoose !== ""
                text: item.carriersChoose
                font: root.carrierFont
                color: root.accent
            }

            KorvelLabel {
                id: priceText

                width: Math.ceil(priceText.implicitWidth)
                anchors.right: parent.right
                anchors.rightMargin: KorvelSizes.inset
                y: KorvelSizes.inset
                text: item.price
                font: root.priceFont
                color: root.accent
            }

            KorvelLabel {
                id: perGbText

                width: Math.ceil(perGbText.implicitWidth)
                anchors.right: priceText.right
                y: priceText.y + priceText.height + KorvelSizes.spaceXxs
                visible: item.perGb !== ""
                text: item.perGb
                font: root.metaFont
                color: item.bestValue ? root.positive : root.inkMuted
            }

            KorvelTags {
                id: badgeRow

                objectName: "esimScope.badges." + item.planId
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: KorvelSizes.inset
                anchors.rightMargin: KorvelSizes.inset
                y: KorvelSizes.inset + card.topHeight + KorvelSizes.spaceSm
                tags: item.badges
                font: root.badgeFont
                spacing: KorvelSizes.spaceXs
                mirrored: badgeRow.LayoutMirroring.enabled
                Accessible.role: Accessible.StaticText
                Accessible.name: badgeRow.text
            }
        }
    }

    // The pieces a row is made of where it needs them, made once for the whole list.
    readonly property Component captionPiece: Component {
        Caption {}
    }

    readonly property Component chipsPiece: Component {
        CountryChips {}
    }

    // The best-value row's left edge, on the left in either direction.
    readonly property Component rulePiece: Component {
        Rectangle {
            width: 3
            height: parent ? parent.height : 0
            color: root.accent
        }
    }

    // Around the card, not the full-width row that holds the focus.
    readonly property Component ringPiece: Component {
        KorvelFocusRing {
            property ScopeItem entry: null

            visible: entry !== null && entry.activeFocus
        }
    }

    // A section caption: its label in capitals and its count.
    component Caption: Item {
        id: caption

        property ScopeItem entry: null

        width: caption.entry ? caption.entry.width : 0
        implicitHeight: captionLabel.implicitHeight + KorvelSizes.spaceSm

        KorvelLabel {
            id: captionLabel

            anchors.left: parent.left
            anchors.right: captionCount.left
            anchors.leftMargin: KorvelSizes.spaceXl
            anchors.rightMargin: KorvelSizes.spaceXs
            y: KorvelSizes.spaceSm
            text: caption.entry ? caption.entry.label.toUpperCase() : ""
            font: root.captionFont
            color: root.inkMuted
        }

        KorvelLabel {
            id: captionCount

            width: Math.ceil(captionCount.implicitWidth)
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.spaceXl
            y: KorvelSizes.spaceSm
            text: caption.entry ? caption.entry.count : ""
            font: root.captionFont
            color: root.inkMuted
        }
    }

    // The first countries of a plan for several countries, with how many more it covers.
    component CountryChips: Flow {
        id: countryChips

        property ScopeItem entry: null

        y: countryChips.entry ? countryChips.entry.chipsTop : 0
        anchors.left: parent ? parent.left : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.leftMargin: KorvelSizes.inset
        anchors.rightMargin: KorvelSizes.inset
        spacing: KorvelSizes.spaceXs

        Repeater {
            model: countryChips.entry ? countryChips.entry.chips : []

            Rectangle {
                id: countryChip

                required property string modelData

                implicitWidth: chipText.implicitWidth + 2 * KorvelSizes.spaceSm
                implicitHeight: chipText.implicitHeight + KorvelSizes.spaceXs
                color: "transparent"
                border.width: 1
                border.color: root.hairline

                KorvelLabel {
                    id: chipText

                    anchors.centerIn: parent
                    text: countryChip.modelData
                    font: root.chipFont
                    color: root.inkSecondary
                }
            }
        }

        KorvelLabel {
            visible: countryChips.entry !== null && countryChips.entry.moreChips !== ""
            text: countryChips.entry ? countryChips.entry.moreChips : ""
            font: root.chipFont
            color: root.inkMuted
        }
    }
}
