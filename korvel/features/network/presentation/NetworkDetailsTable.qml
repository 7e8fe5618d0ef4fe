pragma ComponentBehavior: Bound
import QtQuick
import Korvel

// Label and value lines in a bordered box, a hairline between lines: the label on the leading two
// fifths, the value right-aligned on the rest. `rows`: [{label, value}]. A screen reader reads each
// line as one text, its label and then its value.
KorvelCard {
    id: root

    property var rows: []

    padding: 0
    implicitHeight: Math.max(2, lines.implicitHeight)

    Column {
        id: lines

        Repeater {
            id: repeater

            model: root.rows

            Item {
                id: line

                required property var modelData
                required property int index

                width: root.width
                implicitHeight: value.implicitHeight + 2 * KorvelSizes.spaceMd
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.label + " " + modelData.value

                // Anchored, not placed by x, so a mirrored layout swaps the two sides.
                KorvelLabel {
                    anchors.left: parent.left
                    anchors.leftMargin: KorvelSizes.inset
                    width: (line.width - 2 * KorvelSizes.inset) * 2 / 5
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.label
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.18
                    weight: Font.Medium
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    id: value

                    anchors.right: parent.right
                    anchors.rightMargin: KorvelSizes.inset
                    width: (line.width - 2 * KorvelSizes.inset) * 3 / 5
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.value
                    mono: true
                    size: KorvelSizes.textSmall
                    letter: 0.1
                    weight: Font.Medium
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                Rectangle {
                    visible: line.index < repeater.count - 1
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: KorvelTheme.tokens.hairline
                }
            }
        }
    }
}
