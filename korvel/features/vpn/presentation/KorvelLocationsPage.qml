import QtQuick
import QtQuick.Layouts
import Korvel

// The server picker: the smart tile, then every server the user can pick by where it comes from,
// filtered by the search. A tap picks and closes; a local node's "x" deletes it.
KorvelScaffold {
    id: root

    property var route
    required property KorvelLocationsViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "locations"
            Layout.fillWidth: true
            title: Tr.vpn.locations.title
            showBack: true
            onBack: root.viewModel.back()
            trailing: Item {
                objectName: "locations.add"
                implicitWidth: 40
                implicitHeight: 40
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "+"
                Accessible.onPressAction: root.viewModel.add()
                Keys.onReturnPressed: root.viewModel.add()
                Keys.onEnterPressed: root.viewModel.add()
                Keys.onSpacePressed: root.viewModel.add()

                KorvelIcon {
                    anchors.centerIn: parent
                    name: "plus"
                    size: 20
                    color: KorvelTheme.tokens.accent
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.add()
                }

                KorvelFocusRing {}
            }
        }

        KorvelSearchField {
            objectName: "locations.search"
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: KorvelSizes.spaceSm
            text: root.viewModel.query
            hint: Tr.vpn.locations.searchHint
            onEdited: text => root.viewModel.query = text
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            refreshing: root.viewModel.refreshing
            onRefresh: root.viewModel.refresh()

            ListView {
                id: list
                objectName: "locations.list"

                boundsBehavior: Flickable.DragOverBounds
                clip: true
                // Short content still scrolls, so that the pull works.
                flickableDirection: Flickable.VerticalFlick
                model: root.viewModel.entries
                delegate: root.line
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    readonly property Component line: Component {
        Line {}
    }

    // One line of the list, drawn by the piece its kind asks for; the piece reads the line's
    // roles through its `entry`.
    component Line: Item {
        id: line

        required property int index
        required property string kind
        required property string title
        required property string subtitle
        required property string badge
        required property bool accent
        required property bool selected
        required property bool deletable
        required property bool first
        required property bool last
        required property string smart

        width: ListView.view ? ListView.view.width : 0
        implicitHeight: loader.implicitHeight

        Loader {
            id: loader

            x: line.kind === "header" ? 0 : KorvelSizes.spaceXl
            width: line.width - 2 * x
            sourceComponent: line.kind === "header" ? headerPiece
                : line.kind === "smart" ? smartPiece
                : line.kind === "row" ? rowPiece
                : line.kind === "spinner" ? spinnerPiece
                : line.kind === "empty" ? emptyPiece
                : line.kind === "errorNotice" ? errorPiece
                : noticePiece
            onLoaded: loader.item.entry = line
        }

        Component {
            id: headerPiece

            SectionHeader {}
        }
        Component {
            id: smartPiece

            SmartTile {}
        }
        Component {
            id: rowPiece

            ServerRow {}
        }
        Component {
            id: spinnerPiece

            Box {
                implicitHeight: 56
                KorvelSpinner {
                    anchors.centerIn: parent
                    width: 16
                    height: 16
                }
            }
        }
        Component {
            id: emptyPiece

            Box {
                id: emptyBox
                implicitHeight: emptyText.implicitHeight + 2 * KorvelSizes.inset
                KorvelLabel {
                    id: emptyText
                    x: KorvelSizes.inset
                    width: parent.width - 2 * KorvelSizes.inset
                    anchors.verticalCenter: parent.verticalCenter
                    text: emptyBox.entry ? emptyBox.entry.title : ""
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }
        }
        Component {
            id: errorPiece

            Box {
                id: errorBox
                danger: true
                implicitHeight: errorText.implicitHeight + 2 * KorvelSizes.inset
                KorvelLabel {
                    id: errorText
                    x: KorvelSizes.inset
                    width: parent.width - 2 * KorvelSizes.inset
                    anchors.verticalCenter: parent.verticalCenter
                    text: errorBox.entry ? errorBox.entry.title : ""
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.danger
                    wrapMode: Text.Wrap
                }
            }
        }
        Component {
            id: noticePiece

            Box {
                id: noticeBox
                danger: true
                implicitHeight: noticeColumn.implicitHeight + 2 * KorvelSizes.inset
                ColumnLayout {
                    id: noticeColumn
                    x: KorvelSizes.inset
                    width: parent.width - 2 * KorvelSizes.inset
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: KorvelSizes.spaceXs
                    KorvelLabel {
                        Layout.fillWidth: true
                        text: noticeBox.entry ? noticeBox.entry.title : ""
                        mono: true
                        size: KorvelSizes.textLabel
                        weight: Font.DemiBold
                        color: KorvelTheme.tokens.danger
                        elide: Text.ElideRight
                    }
                    KorvelLabel {
                        Layout.fillWidth: true
                        text: noticeBox.entry ? noticeBox.entry.subtitle : ""
                        size: KorvelSizes.textSmall
                        lineHeightFactor: 1.4
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    // A line of a section's box: the surface with the box's side borders, closed at its first
    // line's top and its last line's bottom.
    component Box: Item {
        id: box

        // The line of the list this piece draws.
        property Line entry: null
        readonly property int index: box.entry ? box.entry.index : -1
        readonly property bool first: box.entry ? box.entry.first : true
        readonly property bool last: box.entry ? box.entry.last : true
        property bool danger: false
        readonly property color edge: danger ? KorvelTheme.tokens.danger : KorvelTheme.tokens.hairline

        Rectangle {
            anchors.fill: parent
            color: KorvelTheme.tokens.surface
        }
        Rectangle {
            width: 1
            height: parent.height
            color: box.edge
        }
        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: box.edge
        }
        Rectangle {
            visible: box.first
            width: parent.width
            height: 1
            color: box.edge
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: box.edge
        }
    }

    component SectionHeader: Item {
        id: header

        property Line entry: null
        readonly property string title: header.entry ? header.entry.title : ""
        readonly property string badge: header.entry ? header.entry.badge : ""
        readonly property bool accent: header.entry ? header.entry.accent : false

        implicitHeight: 36

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: KorvelSizes.spaceXl
            anchors.rightMargin: KorvelSizes.spaceXl
            anchors.bottomMargin: KorvelSizes.spaceSm

            KorvelLabel {
                Layout.fillWidth: true
                text: header.title
                mono: true
                size: 9
                letter: 0.18
                weight: header.accent ? Font.DemiBold : Font.Normal
                color: header.accent ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }
            KorvelLabel {
                text: header.badge
                mono: true
                size: 9
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    component SmartTile: Box {
        id: tile

        readonly property string title: tile.entry ? tile.entry.title : ""
        readonly property string subtitle: tile.entry ? tile.entry.subtitle : ""
        readonly property string smart: tile.entry ? tile.entry.smart : ""
        readonly property bool tappable: smart === "server"

        function activate() {
            if (tile.tappable)
                root.viewModel.pick(tile.index);
        }

        objectName: "locations.smart"
        implicitHeight: 64
        activeFocusOnTab: tile.tappable
        Accessible.role: Accessible.Button
        Accessible.name: tile.title + " " + tile.subtitle
        Accessible.onPressAction: tile.activate()
        Keys.onReturnPressed: tile.activate()
        Keys.onEnterPressed: tile.activate()
        Keys.onSpacePressed: tile.activate()

        MouseArea {
            anchors.fill: parent
            enabled: tile.tappable
            cursorShape: tile.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: tile.activate()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: tile.tappable ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkFaint
                KorvelIcon {
                    anchors.centerIn: parent
                    name: "zap"
                    size: 14
                    color: "#FFFFFF"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                KorvelLabel {
                    Layout.fillWidth: true
                    text: tile.title
                    size: 14
                    weight: Font.Medium
                    color: tile.tappable ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: tile.subtitle
                    mono: true
                    size: 11
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }

            KorvelIcon {
                visible: tile.smart === "server"
                name: "chevRight"
                size: 14
                color: KorvelTheme.tokens.inkMuted
            }
            KorvelSpinner {
                visible: tile.smart === "resolving"
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }
            Item {
                id: cta
                objectName: "locations.signIn"
                visible: tile.smart === "signedOut"
                implicitWidth: ctaLabel.implicitWidth + 2 * KorvelSizes.spaceSm
                implicitHeight: ctaLabel.implicitHeight + 2 * KorvelSizes.spaceXs
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: ctaLabel.text
                Accessible.onPressAction: root.viewModel.signIn()
                Keys.onReturnPressed: root.viewModel.signIn()
                Keys.onEnterPressed: root.viewModel.signIn()
                Keys.onSpacePressed: root.viewModel.signIn()

                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.accent
                    radius: KorvelSizes.radiusSm
                }
                KorvelLabel {
                    id: ctaLabel
                    anchors.centerIn: parent
                    text: Tr.vpn.locations.signIn
                    mono: true
                    size: KorvelSizes.textMeta
                    color: KorvelTheme.tokens.accent
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.signIn()
                }
                KorvelFocusRing {}
            }
        }
        KorvelFocusRing {}
    }

    component ServerRow: Box {
        id: row

        readonly property string title: row.entry ? row.entry.title : ""
        readonly property string subtitle: row.entry ? row.entry.subtitle : ""
        readonly property string badge: row.entry ? row.entry.badge : ""
        readonly property bool accent: row.entry ? row.entry.accent : false
        readonly property bool selected: row.entry ? row.entry.selected : false
        readonly property bool deletable: row.entry ? row.entry.deletable : false

        objectName: "locations.row." + row.index
        implicitHeight: 56
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: row.title
        Accessible.onPressAction: root.viewModel.pick(row.index)
        Keys.onReturnPressed: root.viewModel.pick(row.index)
        Keys.onEnterPressed: root.viewModel.pick(row.index)
        Keys.onSpacePressed: root.viewModel.pick(row.index)

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            visible: row.selected
            color: Qt.alpha(KorvelTheme.tokens.accent, KorvelTheme.tokens.dark ? 0.08 : 0.06)
        }
        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            x: 1
            width: parent.width - 2
            height: 1
            color: KorvelTheme.tokens.hairline
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.pick(row.index)
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Item {
                readonly property color tint: row.accent ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
                id: badgeBox
                implicitWidth: Math.max(44, badgeText.implicitWidth + 2 * KorvelSizes.spaceXs)
                implicitHeight: badgeText.implicitHeight + KorvelSizes.spaceXs
                Rectangle {
                    anchors.fill: parent
                    color: "transparent"
                    border.width: 1
                    border.color: badgeBox.tint
                }
                KorvelLabel {
                    id: badgeText
                    anchors.centerIn: parent
                    text: row.badge
                    mono: true
                    size: 8
                    weight: Font.DemiBold
                    color: badgeBox.tint
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                RowLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXs
                    KorvelLabel {
                        Layout.fillWidth: implicitWidth > parent.width - 16
                        Layout.maximumWidth: parent.width - 16
                        text: row.title
                        size: 14
                        weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    KorvelIcon {
                        objectName: "locations.check"
                        visible: row.selected
                        name: "check"
                        size: 12
                        color: KorvelTheme.tokens.accent
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }

            Item {
                objectName: "locations.delete." + row.index
                visible: row.deletable
                implicitWidth: 28
                implicitHeight: 28
                activeFocusOnTab: visible
                Accessible.role: Accessible.Button
                Accessible.name: "x"
                Accessible.onPressAction: root.viewModel.remove(row.index)
                Keys.onReturnPressed: root.viewModel.remove(row.index)
                Keys.onEnterPressed: root.viewModel.remove(row.index)
                Keys.onSpacePressed: root.viewModel.remove(row.index)
                KorvelIcon {
                    anchors.centerIn: parent
                    name: "x"
                    size: 14
                    color: KorvelTheme.tokens.inkMuted
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.remove(row.index)
                }
                KorvelFocusRing {}
            }
        }
        KorvelFocusRing {}
    }
}
