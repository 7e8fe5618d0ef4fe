import QtQuick
import QtQuick.Layouts
import Korvel

// The signed-in person: initials, name and e-mail (grey bars while the profile loads); opens
// the account page.
Rectangle {
    id: profileCard

    required property KorvelSettingsViewModel viewModel

    readonly property real padding: KorvelSizes.inset

    objectName: "settings.profile"
    Layout.fillWidth: true
    implicitHeight: 40 + 2 * padding
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.hairline
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: profileCard.viewModel.profileLoading ? Tr.common.loading
        : profileCard.viewModel.profileEmail === "" ? profileCard.viewModel.profileName
        : Tr.settings.rowSemantics(profileCard.viewModel.profileName, profileCard.viewModel.profileEmail)
    Accessible.focusable: true
    Accessible.onPressAction: if (!profileCard.viewModel.profileLoading) profileCard.open()
    Keys.onReturnPressed: profileCard.open()
    Keys.onEnterPressed: profileCard.open()
    Keys.onSpacePressed: profileCard.open()

    function open() {
        profileCard.viewModel.open("/settings/account");
    }

    RowLayout {
        x: profileCard.padding
        y: profileCard.padding
        width: profileCard.width - 2 * profileCard.padding
        spacing: 12

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            color: profileCard.viewModel.profileLoading ? KorvelTheme.tokens.surfaceAlt : KorvelTheme.tokens.accent

            KorvelLabel {
                anchors.centerIn: parent
                visible: !profileCard.viewModel.profileLoading
                text: profileCard.viewModel.profileInitials
                size: KorvelSizes.textTitle
                weight: Font.Bold
                color: "white"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: profileCard.viewModel.profileLoading ? 7 : 2

            Rectangle {
                visible: profileCard.viewModel.profileLoading
                implicitWidth: 130
                implicitHeight: 13
                color: KorvelTheme.tokens.surfaceAlt
            }
            Rectangle {
                visible: profileCard.viewModel.profileLoading
                implicitWidth: 190
                implicitHeight: 10
                color: KorvelTheme.tokens.surfaceAlt
            }
            KorvelLabel {
                objectName: "settings.profile.name"
                Layout.fillWidth: true
                visible: !profileCard.viewModel.profileLoading
                text: profileCard.viewModel.profileName
                size: 15
                weight: Font.DemiBold
                elide: Text.ElideRight
            }
            KorvelLabel {
                Layout.fillWidth: true
                visible: !profileCard.viewModel.profileLoading
                text: profileCard.viewModel.profileEmail
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.08
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }
        }

        KorvelIcon {
            visible: !profileCard.viewModel.profileLoading
            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
            size: 14
            stroke: 1.8
            color: KorvelTheme.tokens.inkMuted
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !profileCard.viewModel.profileLoading
        onClicked: profileCard.open()
    }

    KorvelFocusRing {}
}
