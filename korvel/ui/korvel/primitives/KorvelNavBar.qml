import QtQuick
import Korvel

// The top bar: a back chevron (with `showBack`; emits `back`), the centred title and an optional
// trailing element; the side without an element keeps 40 pixels of space. Tab reaches the back
// chevron, and Enter or Space goes back.
//
// Every page opens with a bar, so it places its three pieces itself rather than through a row
// layout, on the same whole pixels a row layout would: within 8 pixels of side margin and 4 of top
// and bottom, the leading piece at the start, the trailing one at the rounded place the rest
// leaves it, the title between them, each centred on a whole pixel, mirrored with the layout.
Item {
    id: root

    property string title
    property bool showBack: false
    property Item trailing: null

    signal back()

    // The inner box, the two sides' widths and where the trailing side starts in the box.
    readonly property real innerWidth: root.width - 16
    readonly property real innerHeight: Math.round(root.height - 8)
    readonly property real leadingWidth: root.showBack ? 34 : 40
    readonly property real trailingWidth: root.trailing ? root.trailing.width : 40
    // A row layout gives a piece whole pixels: its size rounded up.
    readonly property real trailingStart: Math.round(root.innerWidth - Math.ceil(root.trailingWidth))
    readonly property bool mirrored: root.LayoutMirroring.enabled

    // The top of a piece `height` high, centred in the inner box.
    function centredTop(height: real): real {
        return 4 + Math.round((root.innerHeight - Math.min(height, root.innerHeight)) / 2);
    }

    // Puts the trailing element at the end of the bar, at its own size. Most bars have none, so
    // there is no slot item to hold it.
    function placeTrailing() {
        const item = root.trailing;
        if (!item)
            return;
        item.parent = root;
        item.x = Qt.binding(() => {
            const room = Math.min(Math.ceil(item.width), Math.round(root.innerWidth - root.trailingStart));
            return root.mirrored ? 8 + root.innerWidth - root.trailingStart - room : 8 + root.trailingStart;
        });
        item.y = Qt.binding(() => root.centredTop(Math.ceil(item.height)));
    }

    onTrailingChanged: root.placeTrailing()
    Component.onCompleted: root.placeTrailing()

    implicitWidth: root.leadingWidth + Math.ceil(root.trailingWidth) + 16
    implicitHeight: Math.max(44, Math.max(root.showBack ? 34 : 0, Math.ceil(titleLabel.height),
                                          root.trailing ? Math.ceil(root.trailing.height) : 0) + 8)

    TappableIcon {
        id: backButton

        property Item ring: null

        // "<bar's name>.back", so a page's tests can find its back control.
        objectName: root.objectName !== "" ? root.objectName + ".back" : ""
        visible: root.showBack
        x: root.mirrored ? 8 + root.innerWidth - 34 : 8
        y: root.centredTop(34)
        width: 34
        height: Math.min(34, root.innerHeight)
        // Back points towards the leading edge: to the right in a mirrored layout.
        name: root.mirrored ? "chevRight" : "chevLeft"
        size: 18
        color: root.KorvelTheme.tokens.accent

        activeFocusOnTab: root.showBack
        onTapped: root.back()
        // The focus mark is made the first time the chevron takes the focus.
        onActiveFocusChanged: {
            if (backButton.activeFocus && !backButton.ring)
                backButton.ring = root.ringPiece.createObject(backButton);
        }

        Accessible.role: Accessible.Button
        Accessible.name: Tr.common.back
        Accessible.focusable: true
        Accessible.onPressAction: root.back()
    }

    KorvelLabel {
        id: titleLabel

        x: root.mirrored ? 8 + root.innerWidth - root.trailingStart : 8 + root.leadingWidth
        y: root.centredTop(titleLabel.height)
        width: root.trailingStart - root.leadingWidth
        visible: root.title !== ""
        horizontalAlignment: Text.AlignHCenter
        text: root.title
        size: KorvelSizes.textTitle
        weight: Font.DemiBold
        letter: -0.01
        elide: Text.ElideRight
        color: root.KorvelTheme.tokens.ink
    }

    readonly property Component ringPiece: Component {
        KorvelFocusRing {}
    }
}
