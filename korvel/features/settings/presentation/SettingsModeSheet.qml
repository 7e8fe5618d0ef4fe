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
                Announcer.say(chosen.label);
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
    ModeOption {
        id: pac

        objectName: "settings.mode.pac"
        mode: "pac"
        label: Tr.settings.vpnRoutingMode.optimizedNetwork
        description: Tr.settings.vpnRoutingMode.optimizedNetworkDesc
        selected: sheet.viewModel.routingMode === pac.mode
        onChosen: sheet.choose(pac.mode)
    }
    ModeOption {
        id: fullGlobal

        objectName: "settings.mode.fullGlobal"
        mode: "fullGlobal"
        label: Tr.settings.vpnRoutingMode.fullGlobal
        description: Tr.settings.vpnRoutingMode.fullGlobalDesc
        selected: sheet.viewModel.routingMode === fullGlobal.mode
        onChosen: sheet.choose(fullGlobal.mode)
    }

    // A routing-mode choice: a radio mark, the label over the description.
    component ModeOption: Rectangle {
        id: option

        property string mode
        property string label
        property string description
        property bool selected

        signal chosen()

        Layout.fillWidth: true
        implicitHeight: optionRow.implicitHeight + 2 * KorvelSizes.inset
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        activeFocusOnTab: true
        // Checked while chosen, as the window's tabs are, so that its change is heard after Return.
        Accessible.role: Accessible.CheckBox
        Accessible.name: option.label
        Accessible.description: option.description
        Accessible.focusable: true
        Accessible.checkable: true
        Accessible.checked: option.selected
        Accessible.onPressAction: option.chosen()
        Accessible.onToggleAction: option.chosen()
        Keys.onReturnPressed: option.chosen()
        Keys.onEnterPressed: option.chosen()
        Keys.onSpacePressed: option.chosen()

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
                    text: option.label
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

        MouseArea {
            anchors.fill: parent
            onClicked: option.chosen()
        }

        KorvelFocusRing {}
    }
}
