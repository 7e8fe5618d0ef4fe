import QtQuick
import QtQuick.Layouts
import Korvel

// The link is on its way: the address it went to, pasting the link (and why that failed), and
// using another address.
Rectangle {
    id: root

    required property KorvelOnboardWelcomeViewModel viewModel
    // The body as styled text, the address in the monospaced face (made by the page).
    required property string body
    // The same body as plain text, for screen readers.
    required property string spokenBody

    objectName: "welcome.sentCard"
    implicitHeight: sentRow.implicitHeight + 2 * KorvelSizes.inset
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.positive

    RowLayout {
        id: sentRow

        x: KorvelSizes.inset
        y: KorvelSizes.inset
        width: parent.width - 2 * KorvelSizes.inset
        spacing: KorvelSizes.spaceMd

        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 32
            implicitHeight: 32
            color: KorvelTheme.tokens.positive

            KorvelIcon {
                anchors.centerIn: parent
                name: "check"
                size: 16
                stroke: 1.8
                color: "white"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceSm

            // The confirmation, heard whole; it takes the focus when it appears, so that the
            // keyboard and a screen reader go on from here instead of from a button now gone.
            Item {
                id: message

                objectName: "welcome.sentMessage"
                Layout.fillWidth: true
                implicitHeight: messageTexts.implicitHeight
                activeFocusOnTab: true
                Accessible.role: Accessible.StaticText
                Accessible.name: Tr.settings.rowSemantics(Tr.auth.magicLinkSent.title, root.spokenBody)
                Accessible.focusable: true
                Component.onCompleted: message.forceActiveFocus()

                ColumnLayout {
                    id: messageTexts

                    width: parent.width
                    spacing: KorvelSizes.spaceSm

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.auth.magicLinkSent.title
                        size: KorvelSizes.textTitle
                        weight: Font.DemiBold
                    }
                    KorvelLabel {
                        objectName: "welcome.sentBody"
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkSecondary
                        text: root.body
                    }
                }

                KorvelFocusRing {}
            }
            KorvelBtn {
                objectName: "welcome.sentPaste"
                Layout.fillWidth: true
                fullWidth: true
                variant: "primary"
                tone: "technical"
                label: "Paste login link"
                onTap: root.viewModel.pasteLoginLink()
            }
            WelcomeError {
                objectName: "welcome.sentError"
                Layout.fillWidth: true
                viewModel: root.viewModel
            }
            KorvelTextButton {
                objectName: "welcome.useDifferentEmail"
                label: Tr.auth.magicLinkSent.useDifferentEmail
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.1
                onTap: root.viewModel.useDifferentEmail()
                Accessible.onPressAction: root.viewModel.useDifferentEmail()
            }
        }
    }
}
