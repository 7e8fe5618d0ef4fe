import QtQuick
import QtQuick.Layouts
import Korvel

// The eSIM's flag and name, and under them its line and scope tags.
Rectangle {
    id: root

    required property KorvelEsimLiveDetailViewModel viewModel

    implicitHeight: header.implicitHeight + 40
    color: KorvelTheme.tokens.surface
    border.width: 1
    border.color: KorvelTheme.tokens.hairline

    ColumnLayout {
        id: header

        x: 16
        y: 20
        width: parent.width - 32
        spacing: 0

        EsimFlag {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 60
            implicitHeight: 44
            radius: 7
            imageUrl: root.viewModel.flagUrl
            emoji: root.viewModel.flagEmoji
            badge: root.viewModel.flagBadge
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.topMargin: 8
            horizontalAlignment: Text.AlignHCenter
            text: root.viewModel.name
            size: 22
            weight: Font.Bold
            letter: -0.02
            wrapMode: Text.Wrap
        }

        Row {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            spacing: 8

            HeaderTag {
                text: root.viewModel.lineTag
            }

            HeaderTag {
                text: root.viewModel.scopeTag
            }
        }
    }

    component HeaderTag: Rectangle {
        id: tag

        property string text

        implicitWidth: tagText.implicitWidth + 20
        implicitHeight: tagText.implicitHeight + 10
        color: "transparent"
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        KorvelLabel {
            id: tagText

            anchors.centerIn: parent
            text: tag.text
            mono: true
            size: 9
            weight: Font.DemiBold
            letter: 0.18
            color: KorvelTheme.tokens.inkSecondary
        }
    }
}
