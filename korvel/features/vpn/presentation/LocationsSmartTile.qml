import QtQuick
import Korvel

// The smart tile: the zap in its circle, the title over the subtitle, and at the trailing
// edge what its face needs (a chevron, a spinner or the sign-in chip), made only for that
// face; all centred on the height.
LocationsBox {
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
            tile.entry.viewModel.pick(tile.index);
    }

    function makeTrailing() {
        if (tile.trailing)
            tile.trailing.destroy();
        const component = tile.smart === "server" ? tile.chevronPiece
            : tile.smart === "resolving" ? tile.tileSpinnerPiece
            : tile.smart === "signedOut" ? tile.signInPiece
            : null;
        tile.trailing = component ? component.createObject(tile) : null;
    }

    objectName: "locations.smart"
    implicitHeight: 64
    activeFocusOnTab: tile.tappable
    Accessible.role: tile.tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: tile.subtitle === "" ? tile.title : tile.title + ", " + tile.subtitle
    Accessible.focusable: tile.tappable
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
            tile.ring = tile.ringPiece.createObject(tile);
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
            Accessible.onPressAction: tile.entry.viewModel.signIn()
            Keys.onReturnPressed: tile.entry.viewModel.signIn()
            Keys.onEnterPressed: tile.entry.viewModel.signIn()
            Keys.onSpacePressed: tile.entry.viewModel.signIn()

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
                onClicked: tile.entry.viewModel.signIn()
            }
            KorvelFocusRing {}
        }
    }

    readonly property Component ringPiece: Component {
        KorvelFocusRing {}
    }
}
