import QtQuick
import Korvel

// A line of a section's box: the surface with the box's border. Each line draws its whole
// border and reaches one pixel over the line above it, so neighbouring lines share the one
// hairline between them and the box closes at its first line's top and its last line's bottom.
Item {
    id: box

    // The line of the list this piece draws.
    property LocationsLine entry: null
    width: box.entry ? box.entry.width : 0
    readonly property int index: box.entry ? box.entry.index : -1
    readonly property bool first: box.entry ? box.entry.first : true
    readonly property bool last: box.entry ? box.entry.last : true
    property bool danger: false

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: box.first ? 0 : -1
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: box.danger ? KorvelTheme.tokens.danger : KorvelTheme.tokens.hairline
    }
}
