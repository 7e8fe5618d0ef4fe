pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Korvel

// Figures side by side in equal cells: each a label over its value, the value's first word large
// in the cell's colour and the rest (a unit) small. `cells`: [{label, value, color}]. A screen
// reader reads each cell as one text, its label and then its value.
KorvelCard {
    id: root

    property var cells: []

    padding: KorvelSizes.inset

    RowLayout {
        spacing: KorvelSizes.inset

        Repeater {
            model: root.cells

            ColumnLayout {
                id: cell

                required property var modelData
                readonly property string value: String(modelData.value)
                readonly property int gap: value.indexOf(" ")

                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: KorvelSizes.spaceXs
                clip: true
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + " " + value

                KorvelLabel {
                    Layout.fillWidth: true
                    text: cell.modelData.label
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.18
                    weight: Font.Medium
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                RowLayout {
                    spacing: 0

                    KorvelLabel {
                        Layout.alignment: Qt.AlignBaseline
                        text: cell.gap < 0 ? cell.value : cell.value.substring(0, cell.gap)
                        size: 22
                        letter: -0.02
                        weight: Font.Bold
                        color: cell.modelData.color
                    }

                    KorvelLabel {
                        Layout.alignment: Qt.AlignBaseline
                        visible: cell.gap >= 0
                        text: cell.gap < 0 ? "" : " " + cell.value.substring(cell.gap + 1).split(" ").filter(w => w !== "").join(" ")
                        mono: true
                        size: KorvelSizes.textLabel
                        letter: 0.14
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }
        }
    }
}
