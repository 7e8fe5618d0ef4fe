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

    readonly property bool mirrored: root.LayoutMirroring.enabled

    // One line of the list: a server's row is the line itself, drawn by one item, as a list may
    // hold a thousand servers. The rest is made only where it is needed: the piece of a line of
    // another kind (which reads the line's content through its `entry`), a local node's delete
    // button and a row's focus mark.
    component Line: PickerLine {
        id: line

        required property int index
        required content

        property Item piece: null
        property Item ring: null
        property bool complete: false

        function pick() {
            if (line.server)
                root.viewModel.pick(line.index);
        }

        function makePiece() {
            if (line.piece)
                line.piece.destroy();
            const component = line.kind === "row" ? (line.deletable ? root.deletePiece : null)
                : line.kind === "header" ? root.headerPiece
                : line.kind === "smart" ? root.smartPiece
                : line.kind === "spinner" ? root.spinnerPiece
                : line.kind === "empty" ? root.emptyPiece
                : line.kind === "errorNotice" ? root.errorPiece
                : root.noticePiece;
            line.piece = component ? component.createObject(line, { entry: line }) : null;
        }

        objectName: line.server ? "locations.row." + line.index : ""
        x: KorvelSizes.spaceXl
        width: ListView.view ? ListView.view.width - 2 * KorvelSizes.spaceXl : 0
        implicitHeight: line.server ? 56 : line.piece ? line.piece.implicitHeight : 0
        mirrored: root.mirrored
        activeFocusOnTab: line.server
        onClicked: line.pick()
        Accessible.role: Accessible.Button
        Accessible.name: line.title
        Accessible.ignored: !line.server
        Accessible.onPressAction: line.pick()

        // The piece is made once the line is complete, and again when the line's kind or its
        // delete button changes.
        Component.onCompleted: {
            line.complete = true;
            line.makePiece();
        }
        onKindChanged: {
            if (line.complete)
                line.makePiece();
        }
        onDeletableChanged: {
            if (line.complete)
                line.makePiece();
        }
        // The focus mark is made the first time the row takes the focus.
        onActiveFocusChanged: {
            if (line.activeFocus && !line.ring)
                line.ring = root.ringPiece.createObject(line);
        }
    }

    // The pieces a line is drawn with, made once for the whole list.
    readonly property Component headerPiece: Component {
        SectionHeader {}
    }

    readonly property Component smartPiece: Component {
        SmartTile {}
    }

    readonly property Component deletePiece: Component {
        DeleteButton {}
    }

    readonly property Component ringPiece: Component {
        KorvelFocusRing {}
    }

    readonly property Component spinnerPiece: Component {
        Box {
            implicitHeight: 56
            KorvelSpinner {
                anchors.centerIn: parent
                width: 16
                height: 16
            }
        }
    }

    readonly property Component emptyPiece: Component {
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

    readonly property Component errorPiece: Component {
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

    readonly property Component noticePiece: Component {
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

    // A line of a section's box: the surface with the box's border. Each line draws its whole
    // border and reaches one pixel over the line above it, so neighbouring lines share the one
    // hairline between them and the box closes at its first line's top and its last line's bottom.
    component Box: Item {
        id: box

        // The line of the list this piece draws.
        property Line entry: null
        width: box.entry ? box.entry.width : 0
        readonly property int index: box.entry ? box.entry.index : -1
        readonly property bool first: box.entry ? box.entry.first : true
        readonly property bool last: box.entry ? box.entry.last : true
        property bool danger: false

        Rectangle {
            anchors.fill: parent
            anchors.topMargin: box.first ? 0 : -1
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: box.danger ? KorvelTheme.tokens.danger : KorvelTheme.tokens.hairline
        }
    }

    // A section's header: its name, cut to fit, and the count at the trailing edge, on the line's
    // bottom. Placed on whole pixels, as a row layout would place them.
    component SectionHeader: Item {
        id: header

        property Line entry: null
        width: header.entry ? header.entry.width : 0
        readonly property string title: header.entry ? header.entry.title : ""
        readonly property string badge: header.entry ? header.entry.badge : ""
        readonly property bool accent: header.entry ? header.entry.accent : false

        implicitHeight: 36

        KorvelLabel {
            id: headerCount
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: KorvelSizes.spaceSm
            width: Math.ceil(headerCount.implicitWidth)
            text: header.badge
            mono: true
            size: 9
            letter: 0.18
            color: KorvelTheme.tokens.inkMuted
        }
        KorvelLabel {
            anchors.left: parent.left
            anchors.right: headerCount.left
            anchors.rightMargin: 5
            anchors.bottom: headerCount.bottom
            text: header.title
            mono: true
            size: 9
            letter: 0.18
            weight: header.accent ? Font.DemiBold : Font.Normal
            color: header.accent ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }
    }

    // The smart tile: the zap in its circle, the title over the subtitle, and at the trailing
    // edge what its face needs (a chevron, a spinner or the sign-in chip), made only for that
    // face; all centred on the height.
    component SmartTile: Box {
        id: tile

        readonly property string title: tile.entry ? tile.entry.title : ""
        readonly property string subtitle: tile.entry ? tile.entry.subtitle : ""
        readonly property string smart: tile.entry ? tile.entry.smart : ""
        readonly property bool tappable: smart === "server"
        property Item trailing: null
        property Item ring: null
        property bool complete: false

        function activate() {
            if (tile.tappable)
                root.viewModel.pick(tile.index);
        }

        function makeTrailing() {
            if (tile.trailing)
                tile.trailing.destroy();
            const component = tile.smart === "server" ? root.chevronPiece
                : tile.smart === "resolving" ? root.tileSpinnerPiece
                : tile.smart === "signedOut" ? root.signInPiece
                : null;
            tile.trailing = component ? component.createObject(tile) : null;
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
        Component.onCompleted: {
            tile.complete = true;
            tile.makeTrailing();
        }
        onSmartChanged: {
            if (tile.complete)
                tile.makeTrailing();
        }
        // The focus mark is made the first time the tile takes the focus.
        onActiveFocusChanged: {
            if (tile.activeFocus && !tile.ring)
                tile.ring = root.ringPiece.createObject(tile);
        }

        MouseArea {
            anchors.fill: parent
            enabled: tile.tappable
            cursorShape: tile.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: tile.activate()
        }

        Rectangle {
            id: zap
            anchors.left: parent.left
            anchors.leftMargin: KorvelSizes.inset
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 14
            color: tile.tappable ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkFaint
            KorvelIcon {
                anchors.centerIn: parent
                name: "zap"
                size: 14
                color: "#FFFFFF"
            }
        }

        KorvelLabel {
            id: tileTitle
            anchors.left: zap.right
            anchors.leftMargin: KorvelSizes.spaceMd
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.inset + (tile.trailing ? tile.trailing.width + KorvelSizes.spaceMd : 0)
            y: Math.round((tile.height - tileTitle.implicitHeight - KorvelSizes.spaceXxs - tileSubtitle.implicitHeight) / 2)
            text: tile.title
            size: 14
            weight: Font.Medium
            color: tile.tappable ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }
        KorvelLabel {
            id: tileSubtitle
            anchors.left: tileTitle.left
            anchors.right: tileTitle.right
            y: tileTitle.y + tileTitle.implicitHeight + KorvelSizes.spaceXxs
            text: tile.subtitle
            mono: true
            size: 11
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }
    }

    // The smart tile's trailing pieces, one per face.
    readonly property Component chevronPiece: Component {
        KorvelIcon {
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.inset
            anchors.verticalCenter: parent.verticalCenter
            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
            size: 14
            color: KorvelTheme.tokens.inkMuted
        }
    }

    readonly property Component tileSpinnerPiece: Component {
        KorvelSpinner {
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.inset
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
        }
    }

    readonly property Component signInPiece: Component {
        Item {
            id: cta
            objectName: "locations.signIn"
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.inset
            // Centred as a row layout centres it: half pixels down.
            y: Math.round((parent.height - cta.height) / 2)
            width: ctaLabel.implicitWidth + 2 * KorvelSizes.spaceSm
            height: ctaLabel.implicitHeight + 2 * KorvelSizes.spaceXs
            activeFocusOnTab: true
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

    // The delete button of a local node's row, made only for the rows that have one.
    component DeleteButton: Item {
        id: remove

        property Line entry: null
        readonly property int index: remove.entry ? remove.entry.index : -1

        objectName: "locations.delete." + remove.index
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: KorvelSizes.inset
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        implicitWidth: 28
        implicitHeight: 28
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "x"
        Accessible.onPressAction: root.viewModel.remove(remove.index)
        Keys.onReturnPressed: root.viewModel.remove(remove.index)
        Keys.onEnterPressed: root.viewModel.remove(remove.index)
        Keys.onSpacePressed: root.viewModel.remove(remove.index)
        KorvelIcon {
            anchors.centerIn: parent
            name: "x"
            size: 14
            color: KorvelTheme.tokens.inkMuted
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.remove(remove.index)
        }
        KorvelFocusRing {}
    }
}
