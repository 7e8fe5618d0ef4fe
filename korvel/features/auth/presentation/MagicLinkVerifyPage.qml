import QtQuick
import Korvel

// The landing page of a sign-in link: the stage comes from the view model, the texts from the
// catalogue in the current locale.
Rectangle {
    id: root

    property var route
    required property MagicLinkVerifyViewModel viewModel

    readonly property int stage: viewModel.stage

    color: KorvelTheme.tokens.surface

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        KorvelSpinner {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.stage === MagicLinkVerifyViewModel.Pending
        }

        // A check mark on success, a cross on failure, each in a ring of its colour.
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.stage !== MagicLinkVerifyViewModel.Pending
            width: 48
            height: 48
            radius: 24
            color: "transparent"
            border.width: 2
            border.color: glyph.color

            KorvelIcon {
                id: glyph
                anchors.centerIn: parent
                name: root.stage === MagicLinkVerifyViewModel.Success ? "check" : "x"
                size: 26
                color: root.stage === MagicLinkVerifyViewModel.Success ? KorvelTheme.tokens.positive
                                                                       : KorvelTheme.tokens.danger
            }
        }

        KorvelLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: root.stage !== MagicLinkVerifyViewModel.Failure
            size: 16
            text: root.stage === MagicLinkVerifyViewModel.Success ? Tr.auth.verify.signedIn : Tr.auth.verify.signingIn
        }

        KorvelLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: root.stage === MagicLinkVerifyViewModel.Failure
            size: 18
            weight: Font.DemiBold
            text: Tr.auth.verify.failedTitle
        }

        KorvelLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            visible: root.stage === MagicLinkVerifyViewModel.Failure
            size: 13
            color: KorvelTheme.tokens.inkSecondary
            text: Tr.auth.verify.failedBody
        }

        // A plain parent as wide as the column, so a long caption is cut to fit.
        Item {
            width: parent.width
            height: back.height
            visible: root.stage === MagicLinkVerifyViewModel.Failure

            KorvelBtn {
                id: back
                anchors.horizontalCenter: parent.horizontalCenter
                label: Tr.auth.verify.backToSignIn
                onTap: root.viewModel.backToSignIn()
            }
        }
    }

    // Home once the success stage has been drawn; a page removed before that goes nowhere.
    Timer {
        interval: 0
        running: root.stage === MagicLinkVerifyViewModel.Success
        onTriggered: root.viewModel.successShown()
    }
}
