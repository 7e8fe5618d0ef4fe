import QtQuick
import QtQuick.Controls
import Korvel

// The landing page of a sign-in link; all state and texts come from the view model.
Item {
    id: root

    property var route
    required property MagicLinkVerifyViewModel viewModel

    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.viewModel.stage === MagicLinkVerifyViewModel.Pending
            running: visible
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            visible: root.viewModel.stage !== MagicLinkVerifyViewModel.Failure
            text: root.viewModel.stage === MagicLinkVerifyViewModel.Success ? root.viewModel.signedInText
                                                                            : root.viewModel.signingInText
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            visible: root.viewModel.stage === MagicLinkVerifyViewModel.Failure
            text: root.viewModel.failedTitle
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            visible: root.viewModel.stage === MagicLinkVerifyViewModel.Failure
            text: root.viewModel.failedBody
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.viewModel.stage === MagicLinkVerifyViewModel.Failure
            text: root.viewModel.backToSignInLabel
            onClicked: root.viewModel.backToSignIn()
        }
    }

    // Home once the success stage has been drawn; a page removed before that goes nowhere.
    Timer {
        interval: 0
        running: root.viewModel.stage === MagicLinkVerifyViewModel.Success
        onTriggered: root.viewModel.successShown()
    }
}
