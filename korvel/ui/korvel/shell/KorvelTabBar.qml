import QtQuick
import Korvel

// The tabs of the window, in branch order. `current` is the selected tab's index; `select` is
// emitted with the index of the tapped tab. Tab reaches each tab, Enter or Space selects the
// focused one, and Left / Right move between them.
Rectangle {
    id: root

    property int current: 0

    signal select(int tab)

    ShellTabModel {
        id: tabs
    }

    implicitWidth: 360
    implicitHeight: row.implicitHeight + 10
    color: KorvelTheme.tokens.background

    Rectangle {
        width: parent.width
        height: 1
        color: KorvelTheme.tokens.hairline
    }

    // On a wide window the tabs keep to the pages' column rather than the window's edges.
    Row {
        id: row
        y: 10
        width: Math.min(parent.width - 12, KorvelSizes.readingColumn)
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            id: tabRepeater
            model: tabs

            delegate: Item {
                id: tab

                required property string icon
                required property string label
                required property int index
                readonly property bool selected: index === root.current
                readonly property color tint: selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

                objectName: "tabBar.tab" + index
                width: row.width / tabRepeater.count
                implicitHeight: column.implicitHeight + 10

                activeFocusOnTab: true
                Keys.onReturnPressed: root.select(index)
                Keys.onEnterPressed: root.select(index)
                Keys.onSpacePressed: root.select(index)
                Keys.onLeftPressed: tab.moveFocus(-1)
                Keys.onRightPressed: tab.moveFocus(1)

                // Left and Right follow the reading direction, so in a mirrored layout they swap.
                function moveFocus(step: int) {
                    const next = index + (tab.LayoutMirroring.enabled ? -step : step);
                    if (next >= 0 && next < tabRepeater.count)
                        tabRepeater.itemAt(next).forceActiveFocus(Qt.TabFocusReason);
                }

                // A button with its selected state, read as a check box checked while its tab
                // shows: of a push button or a page tab, Orca does not say whether it is the
                // selected one, and of a radio button it says the change only after Space.
                Accessible.role: Accessible.CheckBox
                Accessible.name: label + " tab"
                Accessible.focusable: true
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: root.select(index)
                Accessible.onToggleAction: root.select(index)

                Column {
                    id: column
                    y: 4
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 3

                    KorvelIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tab.icon
                        size: 20
                        color: tab.tint
                    }

                    KorvelLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.label.toUpperCase()
                        mono: true
                        size: KorvelSizes.textMicro
                        letter: 0.08
                        weight: tab.selected ? Font.DemiBold : Font.Normal
                        color: tab.tint
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.select(tab.index)
                }

                KorvelFocusRing {}
            }
        }
    }
}
