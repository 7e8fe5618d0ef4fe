import QtQuick
import Korvel

// The top bar: a back chevron (with `showBack`; emits `back`), the centred title and an optional
// trailing element. The frame draws the title and places the pieces; the chevron is declared here
// for what only QML gives it: its screen reader role and name. Tab reaches the back chevron, and
// Enter or Space goes back.
NavBarFrame {
    id: root

    mirrored: root.LayoutMirroring.enabled
    backButton: backButton

    TappableIcon {
        id: backButton

        Accessible.role: Accessible.Button
        Accessible.name: Tr.common.back
        Accessible.focusable: true
        Accessible.onPressAction: root.back()
    }
}
