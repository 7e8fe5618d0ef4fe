import QtQuick
import Korvel

// The tabs of the window, in branch order, read as page tabs. `current` is the selected tab's
// index; `select` is emitted with the index of the tab a tap, a key or an arrow picks. The tabs are
// one Tab stop, the current one; Left and Right pick the one beside it, and the keyboard stays on
// the tabs, as in a desktop's tab list, for Tab to go on into the page shown; Return or Space
// takes it into the page, as a page opened does.
Rectangle {
    id: root

    property int current: 0

    signal select(int tab)

    ShellTabModel {
        id: tabs
    }

    implicitWidth: 360
    implicitHeight: tabGroup.implicitHeight + 10
    color: KorvelTheme.tokens.background

    Rectangle {
        width: parent.width
        height: 1
        color: KorvelTheme.tokens.hairline
    }

    // On a wide window the tabs keep to the pages' column rather than the window's edges.
    KorvelChoiceGroup {
        id: tabGroup

        y: 10
        width: Math.min(parent.width - 12, KorvelSizes.readingColumn)
        anchors.horizontalCenter: parent.horizontalCenter
        tabs: true
        current: root.current
        onPicked: index => root.select(index)

        Row {
            id: row

            anchors.fill: parent

            Repeater {
                id: tabRepeater
                model: tabs

                delegate: KorvelChoice {
                    id: tab

                    required property string icon
                    required property string label
                    readonly property color tint: selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

                    group: tabGroup
                    objectName: "tabBar.tab" + index
                    width: row.width / tabRepeater.count
                    implicitHeight: column.implicitHeight + 10
                    // The window's tab, named as such: "VPN tab".
                    name: tab.label + " tab"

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
                }
            }
        }
    }
}
