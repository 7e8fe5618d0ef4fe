import QtQuick
import QtQuick.Layouts
import Korvel

// A list row: an optional leading element, title with an optional subtitle, an optional value,
// and the trailing element, with a hairline under it unless it is the `last` row of its group. A `tappable` row shows the
// press highlight and emits `tap`; Tab reaches it, and Enter or Space taps it.
Item {
    id: root

    property string title
    property string subtitle
    // How many lines the subtitle may take before it is cut.
    property int subtitleLines: 1
    // A subtitle of figures and codes (a size and a type) is set in the monospaced family.
    property bool subtitleMono: false
    property string value
    property Item leading: null
    property Item trailing: null
    property bool last: false
    property bool tappable: false

    signal tap()

    implicitWidth: content.implicitWidth + 28
    implicitHeight: content.implicitHeight + 24

    activeFocusOnTab: tappable
    Keys.onReturnPressed: if (root.tappable) root.tap()
    Keys.onEnterPressed: if (root.tappable) root.tap()
    Keys.onSpacePressed: if (root.tappable) root.tap()

    Accessible.role: tappable ? Accessible.Button : Accessible.ListItem
    Accessible.name: title
    // The value is read after the subtitle, as it shows at the row's end.
    Accessible.description: value === "" ? subtitle : subtitle === "" ? value : subtitle + ", " + value
    Accessible.focusable: tappable
    Accessible.onPressAction: if (root.tappable) root.tap()

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tap()
    }

    Rectangle {
        anchors.fill: parent
        visible: touch.pressed
        color: Qt.rgba(root.KorvelTheme.tokens.accent.r, root.KorvelTheme.tokens.accent.g,
            root.KorvelTheme.tokens.accent.b, 0.06)
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: KorvelSizes.inset
        anchors.rightMargin: KorvelSizes.inset
        anchors.topMargin: KorvelSizes.spaceMd
        anchors.bottomMargin: KorvelSizes.spaceMd
        spacing: 0

        KorvelSlot {
            Layout.rightMargin: KorvelSizes.spaceMd
            item: root.leading
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            KorvelLabel {
                Layout.fillWidth: true
                text: root.title
                size: KorvelSizes.textBody
                weight: Font.Medium
                letter: -0.01
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                text: root.subtitle
                mono: root.subtitleMono
                size: KorvelSizes.textSmall
                letter: 0
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
                wrapMode: root.subtitleLines > 1 ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.subtitleLines
            }
        }

        KorvelLabel {
            Layout.leftMargin: 12
            visible: root.value !== ""
            text: root.value
            mono: true
            size: KorvelSizes.textMeta
            letter: 0.08
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelSlot {
            Layout.leftMargin: 8
            item: root.trailing
        }
    }

    KorvelFocusRing {}

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        visible: !root.last
        color: KorvelTheme.tokens.hairline
    }
}
