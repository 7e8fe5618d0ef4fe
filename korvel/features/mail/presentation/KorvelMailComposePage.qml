import QtQuick
import QtQuick.Layouts
import Korvel

// Writes one plain-text message from one of the active aliases and sends it; a sent message is
// announced with the day's count and the page closes.
KorvelScaffold {
    id: root

    property var route
    required property KorvelMailComposeViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "compose"
            Layout.fillWidth: true
            title: Tr.mail.composeScreen.title
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelSectionHeader {
                    Layout.fillWidth: true
                    label: Tr.mail.composeScreen.fromAlias
                }

                Flow {
                    objectName: "compose.senders"
                    Layout.fillWidth: true
                    visible: root.viewModel.hasActiveAlias
                    spacing: KorvelSizes.spaceSm

                    Repeater {
                        model: root.viewModel.senderValues

                        KorvelBtn {
                            required property int index
                            required property string modelData

                            objectName: "compose.sender." + modelData
                            width: Math.min(implicitWidth, body.width)
                            size: "sm"
                            tone: "technical"
                            variant: root.viewModel.sender === modelData ? "primary" : "outline"
                            label: root.viewModel.senderAddresses[index]
                            onTap: root.viewModel.selectSender(modelData)
                        }
                    }
                }

                KorvelLabel {
                    objectName: "compose.noAlias"
                    Layout.fillWidth: true
                    visible: !root.viewModel.hasActiveAlias
                    text: Tr.mail.composeScreen.noActiveAlias
                    size: KorvelSizes.textNote
                    color: KorvelTheme.tokens.danger
                    wrapMode: Text.Wrap
                }

                KorvelInput {
                    id: to
                    objectName: "compose.to"
                    Layout.fillWidth: true
                    hint: Tr.mail.composeScreen.to
                    keyboardType: Qt.ImhEmailCharactersOnly
                }

                KorvelInput {
                    id: subject
                    objectName: "compose.subject"
                    Layout.fillWidth: true
                    hint: Tr.mail.composeScreen.subject
                }

                KorvelInput {
                    id: message
                    objectName: "compose.body"
                    Layout.fillWidth: true
                    hint: Tr.mail.composeScreen.body
                    maxLines: 8
                }

                KorvelLabel {
                    objectName: "compose.error"
                    Layout.fillWidth: true
                    visible: root.viewModel.error !== ""
                    text: root.viewModel.error
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.danger
                    wrapMode: Text.Wrap
                }

                KorvelBtn {
                    objectName: "compose.send"
                    Layout.fillWidth: true
                    fullWidth: true
                    label: root.viewModel.busy ? "" : Tr.mail.composeScreen.send
                    disabled: root.viewModel.busy || !root.viewModel.hasActiveAlias
                    onTap: root.viewModel.send(to.text, subject.text, message.text)

                    KorvelSpinner {
                        anchors.centerIn: parent
                        visible: root.viewModel.busy
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
