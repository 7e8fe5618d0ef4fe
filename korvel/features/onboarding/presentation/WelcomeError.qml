import QtQuick
import Korvel

// Why the last way in failed, under the form that tried it; each failure is said to screen
// readers, as it shows away from the focus, even one the same as before.
KorvelLabel {
    id: root

    required property KorvelOnboardWelcomeViewModel viewModel

    visible: root.viewModel.error !== ""
    text: root.viewModel.error
    Accessible.role: Accessible.StaticText
    Accessible.name: root.viewModel.error
    size: KorvelSizes.textSmall
    color: KorvelTheme.tokens.danger
    wrapMode: Text.Wrap

    Connections {
        target: root.viewModel

        function onFailed() {
            Announcer.say(root.viewModel.error);
        }
    }
}
