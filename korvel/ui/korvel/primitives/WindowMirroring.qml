import QtQuick
import QtQuick.Templates as T

// Sheets and dialogs open in the window's overlay, outside the item that mirrors the page for a
// right-to-left layout; this gives the overlay the same direction. Put it inside the mirrored item.
Item {
    id: root

    property bool rightToLeft: false
    readonly property Item overlay: T.Overlay.overlay

    Binding {
        target: root.overlay
        property: "LayoutMirroring.enabled"
        value: root.rightToLeft
        when: root.overlay !== null
    }
    Binding {
        target: root.overlay
        property: "LayoutMirroring.childrenInherit"
        value: true
        when: root.overlay !== null
    }
}
