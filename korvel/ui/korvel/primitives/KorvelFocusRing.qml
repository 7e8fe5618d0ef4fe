import QtQuick
import Korvel

// The keyboard focus mark of a control: an accent outline drawn just inside its parent while the
// parent has the active focus. Controls put it last, over their own drawing.
Rectangle {
    anchors.fill: parent
    visible: parent !== null && parent.activeFocus
    color: "transparent"
    border.width: KorvelSizes.focusRing
    border.color: KorvelTheme.tokens.accent
}
