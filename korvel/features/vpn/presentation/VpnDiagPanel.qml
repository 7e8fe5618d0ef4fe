import QtQuick
import QtQuick.Layouts
import Korvel

// A card: the title at the left of its header, the header's actions at the right, then the body.
Rectangle {
    id: panel

    property string title
    property alias actions: actionRow.children
    default property alias content: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 2 * KorvelSizes.spaceMd
    radius: 12
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.hairline

    ColumnLayout {
        id: column

        x: KorvelSizes.spaceMd
        y: KorvelSizes.spaceMd
        width: panel.width - 2 * KorvelSizes.spaceMd
        spacing: KorvelSizes.spaceXs

        RowLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceMd
            KorvelLabel {
                Layout.fillWidth: true
                text: panel.title
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }
            Row {
                id: actionRow

                spacing: KorvelSizes.spaceMd
            }
        }
    }
}
