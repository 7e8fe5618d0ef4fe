import QtQuick
import Korvel

// A tappable text: the label alone, in `color`, with a tap area a little larger than the text.
// `tap` is emitted on a tap, and on Enter or Space while it has the keyboard focus.
Item {
    id: root

    property string label
    property color color: KorvelTheme.tokens.accent
    property bool mono: false
    property real size: KorvelSizes.textNote
    property real letter: NaN
    property int weight: Font.Medium

    signal tap()

    implicitWidth: text.implicitWidth + 2 * KorvelSizes.spaceSm
    implicitHeight: Math.max(32, text.implicitHeight + 2 * KorvelSizes.spaceXs)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.label
    Keys.onReturnPressed: root.tap()
    Keys.onEnterPressed: root.tap()
    Keys.onSpacePressed: root.tap()

    KorvelLabel {
        id: text

        anchors.centerIn: parent
        text: root.label
        color: root.color
        mono: root.mono
        size: root.size
        letter: root.letter
        weight: root.weight
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.tap()
    }

    KorvelFocusRing {}
}
