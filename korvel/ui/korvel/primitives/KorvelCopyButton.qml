import QtQuick
import Korvel

// The copy action: a small bordered box with the copy icon and `label` that puts `value` on the
// clipboard; for `duration` milliseconds after that it shows the check icon and `copiedLabel` in
// the positive colour. Tab reaches it and Enter or Space copies. `copied` is emitted after each
// copy (an empty value copies nothing).
Item {
    id: root

    property string value
    property string label
    property string copiedLabel
    property alias duration: feedback.duration
    readonly property bool showingCopied: feedback.copied

    signal copied()

    function copy() {
        if (feedback.copy(value))
            copied();
    }

    implicitWidth: Math.ceil(row.implicitWidth + 2 * KorvelSizes.spaceSm)
    implicitHeight: Math.ceil(row.implicitHeight + 2 * 6)

    activeFocusOnTab: true
    Keys.onReturnPressed: copy()
    Keys.onEnterPressed: copy()
    Keys.onSpacePressed: copy()

    Accessible.role: Accessible.Button
    Accessible.name: feedback.copied ? copiedLabel : label
    Accessible.focusable: true
    Accessible.onPressAction: copy()

    CopyFeedback {
        id: feedback
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: root.KorvelTheme.tokens.hairline
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: feedback.copied ? "check" : "copy"
            size: 14
            color: feedback.copied ? root.KorvelTheme.tokens.positive : root.KorvelTheme.tokens.inkSecondary
        }

        KorvelLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: feedback.copied ? root.copiedLabel : root.label
            mono: true
            size: KorvelSizes.textLabel
            letter: 0.14
            color: feedback.copied ? root.KorvelTheme.tokens.positive : root.KorvelTheme.tokens.inkSecondary
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.copy()
    }

    KorvelFocusRing {}
}
