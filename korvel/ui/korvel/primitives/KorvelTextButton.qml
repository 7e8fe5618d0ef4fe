import QtQuick
import Korvel

// A tappable text: the label, in `color`, led by `icon` (a KorvelIcon name) when one is given, with
// a tap area a little larger than the text.
// `tap` is emitted on a tap, and on Enter or Space while it has the keyboard focus.
Item {
    id: root

    property string label
    property color color: KorvelTheme.tokens.accent
    property bool mono: false
    property real size: KorvelSizes.textNote
    property real letter: NaN
    property int weight: Font.Medium
    property string icon: ""

    signal tap()

    implicitWidth: content.implicitWidth + 2 * KorvelSizes.spaceSm
    implicitHeight: Math.max(32, text.implicitHeight + 2 * KorvelSizes.spaceXs)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Accessible.focusable: true
    Accessible.onPressAction: root.tap()
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()

    Row {
        id: content

        anchors.centerIn: parent
        spacing: KorvelSizes.spaceXs

        KorvelIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: Math.round(root.size * 1.2)
            color: root.color
        }

        KorvelLabel {
            id: text

            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            color: root.color
            mono: root.mono
            size: root.size
            letter: root.letter
            weight: root.weight
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tap()
    }

    KorvelFocusRing {}
}
