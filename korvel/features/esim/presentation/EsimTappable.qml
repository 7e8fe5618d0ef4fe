import QtQuick
import Korvel

// An area that takes taps, Enter and Space, with the focus ring.
Item {
    id: tappable

    signal tap()

    activeFocusOnTab: true
    Keys.onReturnPressed: tappable.tap()
    Keys.onEnterPressed: tappable.tap()
    Keys.onSpacePressed: tappable.tap()
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.onPressAction: tappable.tap()

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tappable.tap()
    }

    KorvelFocusRing {}
}
