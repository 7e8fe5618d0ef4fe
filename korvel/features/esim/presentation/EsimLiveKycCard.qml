import QtQuick
import QtQuick.Layouts
import Korvel

// A pending identity check: what to do, and the button that opens it when there is a link.
Rectangle {
    id: root

    required property KorvelEsimLiveDetailViewModel viewModel

    implicitHeight: kyc.implicitHeight + 28
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.accent

    ColumnLayout {
        id: kyc

        x: 14
        y: 14
        width: parent.width - 28
        spacing: 6

        KorvelLabel {
            text: Tr.esimLive.kyc.title
            mono: true
            size: 10
            letter: 0.18
            color: KorvelTheme.tokens.accent
        }

        KorvelLabel {
            objectName: "esimLive.kycText"
            Layout.fillWidth: true
            text: root.viewModel.kycLinked ? Tr.esimLive.kyc.verify : Tr.esimLive.kyc.viaSupport
            size: 13
            lineHeightFactor: 1.4
            wrapMode: Text.Wrap
        }

        KorvelBtn {
            objectName: "esimLive.openKyc"
            Layout.fillWidth: true
            Layout.topMargin: 4
            visible: root.viewModel.kycLinked
            fullWidth: true
            label: Tr.esimLive.kyc.open
            onTap: root.viewModel.openKyc()
        }
    }
}
