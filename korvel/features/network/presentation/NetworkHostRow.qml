import QtQuick
import QtQuick.Layouts
import Korvel

// The ping and trace panels' input: the host field and, beside it, the button that starts a run.
// Enter in the field starts one too; both rest while a run is under way.
RowLayout {
    id: root

    property string host
    property bool running: false
    property string actionLabel
    property string name

    signal hostEdited(string host)
    signal start()

    spacing: KorvelSizes.spaceSm

    KorvelInput {
        objectName: root.name + ".host"
        Layout.fillWidth: true
        enabled: !root.running
        label: Tr.network.hostLabelV4V6
        hint: Tr.network.hostHint
        text: root.host
        keyboardType: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        textInputAction: Qt.EnterKeyGo
        textSize: 20
        textWeight: Font.DemiBold
        Layout.fillHeight: true
        onEdited: text => root.hostEdited(text)
        onAccepted: root.start()
    }

    KorvelBtn {
        objectName: root.name + ".start"
        Layout.preferredWidth: 100
        Layout.preferredHeight: 71
        wrap: true
        sidePadding: 0
        label: root.actionLabel
        mono: true
        captionSize: 12
        captionWeight: Font.Bold
        captionLetter: 0.18
        variant: root.running ? "secondary" : "primary"
        disabled: root.running
        onTap: root.start()
    }
}
