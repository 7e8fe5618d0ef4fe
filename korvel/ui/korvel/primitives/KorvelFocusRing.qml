import QtQuick
import Korvel

// The keyboard focus mark of a control: an accent outline just outside its parent, with a gap,
// while the parent has the active focus and the user works by keyboard (not after a click), so it
// shows on filled controls too. Controls put it last, over their own drawing.
Rectangle {
    anchors.fill: parent
    anchors.margins: -(KorvelSizes.focusRing + 1)
    // The modality first: read as the ring is made, it follows the keys from then on.
    visible: InputModality.keyboard && parent !== null && parent.activeFocus
    color: "transparent"
    border.width: KorvelSizes.focusRing
    border.color: KorvelTheme.tokens.accent
}
