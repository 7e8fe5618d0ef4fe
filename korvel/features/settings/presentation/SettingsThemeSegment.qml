import QtQuick
import Korvel

// The appearance mode: system, light and dark, the current one on the accent colour; radio buttons
// of the group named as the setting.
KorvelChoiceGroup {
    id: root

    required property KorvelSettingsViewModel viewModel
    readonly property var modes: [["system", "desktop", Tr.settings.system], ["light", "sun", Tr.settings.appearanceLight],
        ["dark", "moon", Tr.settings.appearanceDark]]

    objectName: "settings.themeSegment"
    name: Tr.settings.appearance
    current: KorvelThemeProvider.mode === "light" ? 1 : KorvelThemeProvider.mode === "dark" ? 2 : 0
    onPicked: index => root.viewModel.setThemeMode(KorvelThemeProvider.controller, root.modes[index][0])

    Row {
        anchors.fill: parent

        Repeater {
            model: root.modes

            KorvelChoice {
                id: segment

                required property var modelData

                group: root
                objectName: "settings.theme." + segment.modelData[0]
                width: 36
                height: 30
                name: segment.modelData[2]

                Rectangle {
                    anchors.fill: parent
                    color: segment.selected ? KorvelTheme.tokens.accent : "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline
                }

                KorvelIcon {
                    anchors.centerIn: parent
                    name: segment.modelData[1]
                    size: 16
                    stroke: 1.8
                    color: segment.selected ? "white" : KorvelTheme.tokens.inkMuted
                }
            }
        }
    }
}
