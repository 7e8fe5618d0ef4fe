import QtQuick
import QtQuick.Layouts
import Korvel

// The routing mode: Optimized Network or Full Global; choosing one closes the sheet.
KorvelSheet {
    id: sheet
    title: Tr.settings.vpnRoutingMode.title

    required property KorvelSettingsViewModel viewModel

    function choose(mode: string) {
        sheet.close();
        sheet.viewModel.setRoutingMode(mode);
    }

    // The mode switched to is said to screen readers by its label: the sheet that showed the
    // choice closes as it changes, and no snackbar follows.
    property string mode
    readonly property Connections modeChange: Connections {
        target: sheet.viewModel

        function onChanged() {
            const mode = sheet.viewModel.routingMode;
            if (mode === sheet.mode)
                return;
            sheet.mode = mode;
            const chosen = [pac, fullGlobal].find(option => option.mode === mode);
            if (chosen)
                Announcer.say(chosen.name);
        }
    }

    Component.onCompleted: sheet.mode = sheet.viewModel.routingMode

    KorvelLabel {
        Layout.fillWidth: true
        text: Tr.settings.vpnRoutingMode.title
        Accessible.role: Accessible.Heading
        Accessible.name: Tr.settings.vpnRoutingMode.title
        size: KorvelSizes.textTitle
        weight: Font.DemiBold
    }
    KorvelLabel {
        Layout.fillWidth: true
        text: Tr.settings.vpnRoutingMode.description
        Accessible.role: Accessible.StaticText
        Accessible.name: Tr.settings.vpnRoutingMode.description
        size: KorvelSizes.textNote
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }
    // Radio buttons named as the setting; choosing one closes the sheet, so the arrows only move.
    KorvelChoiceGroup {
        id: modes

        Layout.fillWidth: true
        name: Tr.settings.vpnRoutingMode.title
        followsFocus: false
        current: sheet.viewModel.routingMode === pac.mode ? 0 : sheet.viewModel.routingMode === fullGlobal.mode ? 1 : -1
        onPicked: index => sheet.choose([pac.mode, fullGlobal.mode][index])

        ColumnLayout {
            anchors.fill: parent
            spacing: KorvelSizes.spaceMd

            ModeOption {
                id: pac

                objectName: "settings.mode.pac"
                index: 0
                mode: "pac"
                name: Tr.settings.vpnRoutingMode.optimizedNetwork
                description: Tr.settings.vpnRoutingMode.optimizedNetworkDesc
            }
            ModeOption {
                id: fullGlobal

                objectName: "settings.mode.fullGlobal"
                index: 1
                mode: "fullGlobal"
                name: Tr.settings.vpnRoutingMode.fullGlobal
                description: Tr.settings.vpnRoutingMode.fullGlobalDesc
            }
        }
    }

    // A routing-mode choice: a radio mark, the label over the description.
    component ModeOption: KorvelChoice {
        id: option

        property string mode

        group: modes
        Layout.fillWidth: true
        implicitHeight: optionRow.implicitHeight + 2 * KorvelSizes.inset

        Rectangle {
            anchors.fill: parent
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        }

        RowLayout {
            id: optionRow

            x: KorvelSizes.inset
            y: KorvelSizes.inset
            width: parent.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: "transparent"
                border.width: 2
                border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

                Rectangle {
                    anchors.centerIn: parent
                    visible: option.selected
                    width: 8
                    height: 8
                    radius: 4
                    color: KorvelTheme.tokens.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KorvelLabel {
                    Layout.fillWidth: true
                    text: option.name
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: option.description
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
