import QtQuick
import QtQuick.Layouts
import Korvel

// The state, the usage or data with the expiry, and the usage bar (or the state in words).
Rectangle {
    id: root

    required property KorvelEsimLiveDetailViewModel viewModel

    implicitHeight: status.implicitHeight + 28
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.positive

    ColumnLayout {
        id: status

        x: 14
        y: 14
        width: parent.width - 28
        spacing: 0

        KorvelLabel {
            objectName: "esimLive.state"
            text: root.viewModel.stateText
            mono: true
            size: 11
            weight: Font.DemiBold
            letter: 0.14
            color: KorvelTheme.tokens.positive
            Accessible.name: Tr.esimLive.detail.statusSemantics(root.viewModel.stateText)
        }

        KorvelLabel {
            objectName: "esimLive.statusDetail"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: text !== ""
            text: root.viewModel.statusDetail
            size: 13
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        Rectangle {
            objectName: "esimLive.usageBar"
            Layout.fillWidth: true
            Layout.topMargin: 10
            visible: root.viewModel.hasUsage
            implicitHeight: 6
            color: KorvelTheme.tokens.hairline
            Accessible.role: Accessible.ProgressBar
            Accessible.name: Tr.esimLive.detail.usageBarSemantics
            Accessible.description: root.viewModel.usageValueText

            Rectangle {
                anchors.left: parent.left
                width: parent.width * root.viewModel.usageFraction
                height: parent.height
                color: KorvelTheme.tokens.positive
            }
        }

        KorvelLabel {
            Layout.topMargin: 10
            visible: !root.viewModel.hasUsage
            text: root.viewModel.activationLabel
            size: 12
            color: KorvelTheme.tokens.inkMuted
        }
    }
}
