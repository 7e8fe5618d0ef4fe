import QtQuick
import QtQuick.Layouts
import Korvel

// The ways in: a sign-in link by e-mail, a pasted link and Google.
ColumnLayout {
    id: root

    required property KorvelOnboardWelcomeViewModel viewModel
    required property string tone
    // The e-mail field has the focus.
    readonly property bool typing: emailField.fieldFocused

    spacing: KorvelSizes.spaceSm

    KorvelInput {
        id: emailField

        objectName: "welcome.email"
        Layout.fillWidth: true
        label: Tr.auth.emailLabel
        hint: Tr.auth.emailPlaceholder
        keyboardType: Qt.ImhEmailCharactersOnly
        textInputAction: Qt.EnterKeyGo
        text: root.viewModel.email
        onEdited: text => root.viewModel.email = text
        onAccepted: root.viewModel.sendMagicLink()
    }

    KorvelBtn {
        objectName: "welcome.send"
        Layout.fillWidth: true
        fullWidth: true
        variant: "primary"
        tone: root.tone
        icon: "chevRight"
        label: root.viewModel.busy ? Tr.support.sheet.sending : Tr.auth.emailMeMagicLink
        disabled: !root.viewModel.canSend
        onTap: root.viewModel.sendMagicLink()
    }

    KorvelBtn {
        objectName: "welcome.paste"
        Layout.fillWidth: true
        fullWidth: true
        variant: "ghost"
        tone: root.tone
        label: "Paste login link"
        disabled: root.viewModel.busy
        onTap: root.viewModel.pasteLoginLink()
    }

    WelcomeError {
        objectName: "welcome.error"
        Layout.fillWidth: true
        viewModel: root.viewModel
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceXs
        Layout.bottomMargin: KorvelSizes.spaceXs
        spacing: KorvelSizes.spaceMd

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: KorvelTheme.tokens.hairline
        }
        KorvelLabel {
            text: Tr.auth.or
            Accessible.role: Accessible.StaticText
            Accessible.name: Tr.auth.or
            mono: true
            size: KorvelSizes.textCaption
            letter: 0.2
            weight: Font.Medium
            color: KorvelTheme.tokens.inkMuted
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: KorvelTheme.tokens.hairline
        }
    }

    WelcomeGoogleButton {
        viewModel: root.viewModel
        Layout.fillWidth: true
    }
}
