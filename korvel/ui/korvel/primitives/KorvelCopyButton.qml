import QtQuick
import Korvel

// The copy action: a small bordered box with the copy icon and `label` that puts `value` on the
// clipboard; for `duration` milliseconds after that it shows the check icon and `copiedLabel` in
// the positive colour. Tab reaches it and Enter or Space copies. `copied` is emitted after each
// copy (an empty value copies nothing), and each copy is said to screen readers with
// `copiedLabel` unless `saysCopied` is off. An `accent` button is a bare text action instead: the
// copy icon and a sans caption in the accent colour, without the box.
Item {
    id: root

    property string value
    property string label
    property string copiedLabel
    // Off where the screen tells of the copy itself (a snackbar on `copied`), so that it is said once.
    property bool saysCopied: true
    property bool accent: false
    property alias duration: feedback.duration
    readonly property bool showingCopied: feedback.copied

    signal copied()

    function copy() {
        if (!feedback.copy(value))
            return;
        if (saysCopied)
            Announcer.say(copiedLabel);
        copied();
    }

    readonly property color tint: feedback.copied ? KorvelTheme.tokens.positive
        : accent ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkSecondary

    implicitWidth: Math.ceil(row.implicitWidth + 2 * KorvelSizes.spaceSm)
    implicitHeight: Math.ceil(row.implicitHeight + 2 * (accent ? KorvelSizes.spaceXs : 6))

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
        visible: !root.accent
        color: "transparent"
        border.width: 1
        border.color: root.KorvelTheme.tokens.hairline
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: root.accent ? KorvelSizes.spaceXs : 6

        KorvelIcon {
            objectName: "copyButton.icon"
            anchors.verticalCenter: parent.verticalCenter
            name: feedback.copied ? "check" : "copy"
            size: 14
            color: root.tint
        }

        KorvelLabel {
            objectName: "copyButton.caption"
            anchors.verticalCenter: parent.verticalCenter
            text: feedback.copied ? root.copiedLabel : root.label
            mono: !root.accent
            size: root.accent ? 12 : KorvelSizes.textLabel
            weight: root.accent ? Font.Bold : Font.Normal
            letter: root.accent ? -0.01 : 0.14
            color: root.tint
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.copy()
    }

    KorvelFocusRing {}
}
