import QtQuick
import QtQuick.Layouts
import Korvel

// A titled section: the caption, then a card holding the rows.
ColumnLayout {
    id: section

    property string title
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: 0

    KorvelLabel {
        Layout.topMargin: 14
        Layout.bottomMargin: 6
        text: section.title.toUpperCase()
        Accessible.role: Accessible.Heading
        Accessible.name: section.title
        mono: true
        size: KorvelSizes.textCaption
        letter: 0.18
        color: KorvelTheme.tokens.inkMuted
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        Column {
            id: card

            width: parent.width
        }
    }
}
