import QtQuick
import QtQuick.Layouts
import Korvel

// The one button: a flat, square-cornered block with a centred single-line caption and an
// optional trailing icon. `variant`: primary, secondary, ghost, outline, danger, tonal,
// dangerFilled, dangerQuiet; `size`: lg, md, sm; `tone`: editorial, technical, bold (capitals);
// `mono`: the caption in the monospaced family; `icon`: a KorvelIcon name or ""; `iconFirst`: the
// icon leads the caption instead (a leading plus). A screen whose button is styled its own way
// sets `captionSize`, `captionWeight`, `captionLetter` (a fraction of the size) or `foreground`
// (caption and icon); each follows the variant, size and tone otherwise. A button whose width the
// screen sets may `wrap`: a caption too wide for one line then goes on as many centred lines as it
// needs, as text in a box of that width wraps, instead of being cut; `sidePadding` (each side) is
// the room kept between the caption and the button's edges.
// `tap` is emitted on a completed tap while enabled, and on Enter or Space while it has the
// keyboard focus (Tab reaches an enabled button; a ring marks it). A button that shows and hides
// part of the page says so to screen readers with `expandable`, and whether that part shows with
// `expanded`.
Item {
    id: root

    property string label
    property string variant: "primary"
    property string size: "lg"
    property string tone: "technical"
    property bool fullWidth: false
    property bool disabled: false
    property bool expandable: false
    property bool expanded: false
    property bool mono: false
    property string icon: ""
    property bool iconFirst: false
    property bool wrap: false
    property real sidePadding: 18
    property real captionSize: look.fontSize
    property int captionWeight: Font.DemiBold
    property real captionLetter: look.letter
    property color foreground: look.foreground

    signal tap()

    readonly property real iconSpace: icon !== "" ? 8 + 14 : 0

    // The layouts size the button themselves: a width of its own would outlive theirs and, when
    // the caption changes, put the button back at the caption's width over its neighbours.
    readonly property bool inLayout: parent instanceof RowLayout || parent instanceof ColumnLayout
        || parent instanceof GridLayout
    // Row, Column, Flow and Grid take their width from their children, so capping at theirs would
    // pin the button to its first width; any other parent's width caps the button and the caption
    // is cut to fit. A parent without a width yet (still being laid out) caps nothing.
    readonly property bool parentCaps: parent !== null && parent.width > 0 && !inLayout
        && !(parent instanceof Row || parent instanceof Column || parent instanceof Flow || parent instanceof Grid)

    implicitWidth: caption.implicitWidth + iconSpace + 2 * sidePadding
    implicitHeight: look.height
    width: inLayout ? undefined
        : fullWidth && parent ? parent.width : parentCaps ? Math.min(implicitWidth, parent.width) : implicitWidth
    Layout.fillWidth: fullWidth
    opacity: look.opacity
    scale: look.scale

    Behavior on scale {
        NumberAnimation { duration: 80; easing.type: Easing.Linear }
    }

    // A button that turns unavailable while it has the focus (pressed, it waits) keeps it until
    // the focus moves on.
    activeFocusOnTab: !disabled || activeFocus
    Keys.onReturnPressed: if (!root.disabled) root.tap()
    Keys.onEnterPressed: if (!root.disabled) root.tap()
    Keys.onSpacePressed: if (!root.disabled) root.tap()

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.focusable: !disabled
    Accessible.onPressAction: if (!root.disabled) root.tap()

    KorvelBtnLook {
        id: look
        tokens: root.KorvelTheme.tokens
        variant: root.variant
        size: root.size
        tone: root.tone
        label: root.label
        disabled: root.disabled
        pressed: touch.pressed
    }

    Rectangle {
        anchors.fill: parent
        color: look.fill
        border.width: look.hasBorder ? 1 : 0
        border.color: look.border
    }

    Row {
        anchors.centerIn: parent
        spacing: 8
        // The caption comes first in the row; laid out the other way, the icon leads it, at the
        // leading edge in either reading direction.
        layoutDirection: root.iconFirst ? Qt.RightToLeft : Qt.LeftToRight

        KorvelLabel {
            id: caption
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, root.width - 2 * root.sidePadding - root.iconSpace))
            text: look.caption
            mono: root.mono
            color: root.foreground
            size: root.captionSize
            weight: root.captionWeight
            letter: root.captionLetter
            horizontalAlignment: root.wrap ? Text.AlignHCenter : Text.AlignLeft
            wrapMode: root.wrap ? Text.Wrap : Text.NoWrap
            elide: root.wrap ? Text.ElideNone : Text.ElideRight
            maximumLineCount: root.wrap ? undefined : 1
        }

        KorvelIcon {
            id: trailingIcon
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            // A chevron points the way the layout reads: the other way round when mirrored.
            name: !trailingIcon.LayoutMirroring.enabled ? root.icon
                : root.icon === "chevRight" ? "chevLeft"
                : root.icon === "chevLeft" ? "chevRight"
                : root.icon
            size: 14
            color: root.foreground
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: !root.disabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }

    KorvelFocusRing {}
}
