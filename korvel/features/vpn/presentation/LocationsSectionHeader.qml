import QtQuick
import Korvel

// A section's header: its name, cut to fit, and the count at the trailing edge, on the line's
// bottom. Placed on whole pixels, as a row layout would place them.
Item {
    id: header

    property LocationsLine entry: null
    width: header.entry ? header.entry.width : 0
    readonly property string title: header.entry ? header.entry.title : ""
    readonly property string badge: header.entry ? header.entry.badge : ""
    readonly property bool accent: header.entry ? header.entry.accent : false

    implicitHeight: 36

    KorvelLabel {
        id: headerCount
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: KorvelSizes.spaceSm
        width: Math.ceil(headerCount.implicitWidth)
        text: header.badge
        mono: true
        size: 9
        letter: 0.18
        color: KorvelTheme.tokens.inkMuted
    }
    KorvelLabel {
        anchors.left: parent.left
        anchors.right: headerCount.left
        anchors.rightMargin: 5
        anchors.bottom: headerCount.bottom
        text: header.title
        mono: true
        size: 9
        letter: 0.18
        weight: header.accent ? Font.DemiBold : Font.Normal
        color: header.accent ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
        elide: Text.ElideRight
    }
}
