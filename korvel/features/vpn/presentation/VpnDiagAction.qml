import QtQuick
import Korvel

// A tappable monospaced label; the whole label takes the tap.
KorvelLabel {
    id: action

    property string label
    signal tap()

    text: action.label
    mono: true
    size: KorvelSizes.textMeta
    weight: Font.DemiBold
    activeFocusOnTab: action.visible
    Accessible.role: Accessible.Button
    Accessible.name: action.label
    Accessible.onPressAction: action.tap()
    Keys.onReturnPressed: action.tap()
    Keys.onEnterPressed: action.tap()
    Keys.onSpacePressed: action.tap()

    MouseArea {
        anchors.fill: parent
        anchors.margins: -KorvelSizes.spaceXs
        cursorShape: Qt.PointingHandCursor
        onClicked: action.tap()
    }
    KorvelFocusRing {}
}
