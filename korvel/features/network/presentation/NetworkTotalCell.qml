import QtQuick
import QtQuick.Layouts
import Korvel

// One total: the label over the value and its unit, in the cell's colour.
ColumnLayout {
    id: cell

    property string label
    property string value
    property string unit
    property color tint

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.leftMargin: KorvelSizes.spaceMd
    Layout.rightMargin: KorvelSizes.spaceMd
    Layout.topMargin: 10
    Layout.bottomMargin: 11
    spacing: 0
    Accessible.role: Accessible.StaticText
    Accessible.name: cellLabel.text + " " + cellValue.text + (cellUnit.text !== "" ? " " + cellUnit.text : "")

    KorvelLabel {
        id: cellLabel

        Layout.fillWidth: true
        text: cell.label.toUpperCase()
        mono: true
        size: KorvelSizes.textCaption
        color: KorvelTheme.tokens.inkMuted
        elide: Text.ElideRight
    }

    KorvelLabel {
        id: cellValue

        Layout.fillWidth: true
        Layout.topMargin: 6
        text: cell.value
        mono: true
        size: 22
        weight: Font.Medium
        color: cell.tint
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    KorvelLabel {
        id: cellUnit

        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceXxs
        text: cell.unit.toUpperCase()
        mono: true
        size: KorvelSizes.textCaption
        color: KorvelTheme.tokens.inkMuted
    }
}
