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
            // The bar draws its title: the bar itself says it, as the page's heading.
            Accessible.role: Accessible.Heading
            Accessible.name: title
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

                    KorvelChoiceGroup {
                        id: sorts

                        name: Tr.esim.scope.sortBy
                        current: root.viewModel.sort <= 1 ? 0 : 1
                        // A pick of the sort in use turns its order round.
                        onPicked: index => index === 0 ? root.viewModel.tapPrice() : root.viewModel.tapData()

                        Row {
                            anchors.fill: parent
                            spacing: KorvelSizes.spaceSm

                            KorvelChoice {
                                objectName: "esimScope.sort.price"
                                group: sorts
                                index: 0
                                name: Tr.esim.scope.sortPrice
                                implicitWidth: priceLook.implicitWidth
                                implicitHeight: priceLook.implicitHeight

                                ChipLook {
                                    id: priceLook

                                    label: Tr.esim.scope.sortPrice
                                    active: parent.selected
                                    descending: root.viewModel.sort === 1
                                }
                            }

                            KorvelChoice {
                                objectName: "esimScope.sort.data"
                                group: sorts
                                index: 1
                                name: Tr.esim.scope.sortData
                                implicitWidth: dataLook.implicitWidth
                                implicitHeight: dataLook.implicitHeight

                                ChipLook {
                                    id: dataLook

                                    label: Tr.esim.scope.sortData
                                    active: parent.selected
                                    descending: root.viewModel.sort === 3
                                }
                            }
                        }
                    }

                    // Made only where some plan includes voice: a filter on or off, read as a
                    // check box.
                    Loader {
                        active: root.viewModel.voiceAvailable
                        visible: active
                        sourceComponent: EsimTappable {
                            objectName: "esimScope.voice"
                            implicitWidth: voiceLook.implicitWidth
                            implicitHeight: voiceLook.implicitHeight
                            Accessible.role: Accessible.CheckBox
                            Accessible.name: Tr.esim.scope.filterDataPhone
                            Accessible.checkable: true
                            Accessible.checked: root.viewModel.voiceOnly
                            Accessible.onToggleAction: root.viewModel.toggleVoice()
                            onTap: root.viewModel.toggleVoice()

                            ChipLook {
                                id: voiceLook

                                label: Tr.esim.scope.filterDataPhone
                                active: root.viewModel.voiceOnly
                                arrow: false
                            }
                        }
                    }
                }
            }
        }

        // Tab arriving here enters the list at its first plan row.
        KorvelLazyListEdge {
            id: listEntry

            lazyList: list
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
            listName: root.viewModel.title
        }

        // Shift+Tab arriving here, from the controls that follow the page, enters the list at
        // its last plan row.
        KorvelLazyListEdge {
            id: listExit

            lazyList: list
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

            // The empty text and the count line never show together.
            Column {
                id: lines

                x: KorvelSizes.spaceXl
                width: parent.width - 2 * KorvelSizes.spaceXl
                topPadding: root.viewModel.emptyText !== "" ? KorvelSizes.spaceXxl : 0
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    objectName: "esimScope.empty"
                    width: lines.width
                    visible: root.viewModel.emptyText !== ""
                    horizontalAlignment: Text.AlignHCenter
                    text: root.viewModel.emptyText
                    size: KorvelSizes.textNote
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    width: lines.width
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

    // A chip's look: accent-filled when active, with the sort arrow.
    component ChipLook: Item {
        id: chip

        property string label
        property bool active: false
        property bool descending: false
        property bool arrow: true

        anchors.fill: parent
        implicitWidth: chipRow.implicitWidth + 2 * KorvelSizes.spaceMd
        implicitHeight: 30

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
    }

    // The country chips' text style and colours, resolved once for the whole list rather than by
    // every chip.
    readonly property font chipFont: KorvelText.monoFont(KorvelSizes.textMicro)
    readonly property color hairline: KorvelTheme.tokens.hairline
    readonly property color inkSecondary: KorvelTheme.tokens.inkSecondary
    readonly property color inkMuted: KorvelTheme.tokens.inkMuted
    readonly property bool mirrored: root.LayoutMirroring.enabled

    // A section caption, or one plan row. A region can list hundreds of plans, so a line is one
    // item that draws its texts and badges itself; the rarer parts (the flag image, the country
    // chips and the focus mark) are made only where they show.
    component ScopeItem: EsimScopeRow {
        id: item

        required property int index
        required content

        property Item countryChips: null
        property Item flagImage: null
        property Item ring: null

        function makePieces() {
            if (item.countryChips)
                item.countryChips.destroy();
            if (item.flagImage)
                item.flagImage.destroy();
            item.countryChips = item.chips.length > 0 ? root.chipsPiece.createObject(item, { entry: item }) : null;
            item.flagImage = String(item.flagUrl) !== ""
                ? root.flagImagePiece.createObject(item, { card: item, source: item.flagUrl })
                : null;
        }

        x: KorvelSizes.spaceXl
        width: list.width - 2 * KorvelSizes.spaceXl
        height: item.countryChips ? item.countryChips.y + item.countryChips.height + KorvelSizes.inset
            : item.implicitHeight
        mirrored: root.mirrored
        objectName: item.section ? "" : "esimScope.plan." + item.planId
        activeFocusOnTab: !item.section
        Component.onCompleted: item.makePieces()
        onContentChanged: item.makePieces()
        onClicked: root.viewModel.openPlan(item.planId)
        onActiveFocusChanged: {
            if (!item.activeFocus)
                return;
            if (!item.ring)
                item.ring = root.ringPiece.createObject(item, { entry: item });
            list.positionViewAtIndex(item.index, ListView.Contain);
        }
        Keys.onTabPressed: event => list.stepFocus(item.index, (event.modifiers & Qt.ShiftModifier) === 0)
        Keys.onBacktabPressed: list.stepFocus(item.index, false)
        Accessible.role: item.section ? Accessible.StaticText : Accessible.Button
        Accessible.name: item.accessibleName
        Accessible.focusable: !item.section
        Accessible.onPressAction: if (!item.section) root.viewModel.openPlan(item.planId)
    }

    // The pieces a row is made of where it needs them, made once for the whole list.
    readonly property Component chipsPiece: Component {
        CountryChips {}
    }

    // Over the face the card draws for its flag tile.
    readonly property Component flagImagePiece: Component {
        EsimFlagImage {
            required property EsimScopeRow card

            anchors.left: card.left
            anchors.leftMargin: KorvelSizes.inset
            y: KorvelSizes.inset
            width: card.flagWidth
            height: card.flagHeight
        }
    }

    // Around the card, not the full-width row that holds the focus.
    readonly property Component ringPiece: Component {
        KorvelFocusRing {
            property ScopeItem entry: null

            visible: entry !== null && entry.activeFocus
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
