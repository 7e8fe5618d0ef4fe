import QtQuick
import Korvel

// The appearance mode: system, light and dark, the current one on the accent colour.
Row {
    id: root

    required property KorvelSettingsViewModel viewModel

    objectName: "settings.themeSegment"

    Repeater {
        model: [["system", "desktop", Tr.settings.system], ["light", "sun", Tr.settings.appearanceLight],
            ["dark", "moon", Tr.settings.appearanceDark]]

        Rectangle {
            id: segment

            required property var modelData
            readonly property bool current: KorvelThemeProvider.mode === segment.modelData[0]

            objectName: "settings.theme." + segment.modelData[0]
            width: 36
            height: 30
            color: segment.current ? KorvelTheme.tokens.accent : "transparent"
            border.width: 1
            border.color: KorvelTheme.tokens.hairline
            activeFocusOnTab: true
            // Checked while current, as the window's tabs are.
            Accessible.role: Accessible.CheckBox
            Accessible.name: segment.modelData[2]
            Accessible.focusable: true
            Accessible.checkable: true
            Accessible.checked: segment.current
            Accessible.onPressAction: segment.choose()
            Accessible.onToggleAction: segment.choose()
            Keys.onReturnPressed: segment.choose()
            Keys.onEnterPressed: segment.choose()
            Keys.onSpacePressed: segment.choose()

            function choose() {
                root.viewModel.setThemeMode(KorvelThemeProvider.controller, segment.modelData[0]);
            }

            KorvelIcon {
                anchors.centerIn: parent
                name: segment.modelData[1]
                size: 16
                stroke: 1.8
                color: segment.current ? "white" : KorvelTheme.tokens.inkMuted
            }
            MouseArea {
                anchors.fill: parent
                onClicked: segment.choose()
            }
            KorvelFocusRing {}
        }
    }
}
