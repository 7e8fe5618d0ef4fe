import QtQuick
import QtQuick.Layouts
import Korvel

// One message: subject, sender and recipient, and its body as plain text only (never rendered as
// HTML). A message that failed to load can be loaded again; a location without an id shows that
// there is no such message.
KorvelScaffold {
    id: root

    property var route
    required property KorvelMailMessageViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "message"
            Layout.fillWidth: true
            title: Tr.mail.message.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelLabel {
            objectName: "message.notFound"
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.viewModel.notFound
            Layout.alignment: Qt.AlignHCenter
            text: Tr.mail.message.notFound
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelSpinner {
            objectName: "message.loading"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: !root.viewModel.notFound && root.viewModel.state.loading && !root.viewModel.state.hasData
                     && !root.viewModel.state.hasError
        }

        KorvelLabel {
            objectName: "message.failed"
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.viewModel.state.hasError && !root.viewModel.state.loading
            Layout.alignment: Qt.AlignHCenter
            text: Tr.mail.message.loadFailed
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelBtn {
            objectName: "message.retry"
            Layout.topMargin: KorvelSizes.spaceMd
            visible: root.viewModel.state.hasError && !root.viewModel.state.loading
            Layout.alignment: Qt.AlignHCenter
            size: "sm"
            variant: "outline"
            label: Tr.common.retry
            onTap: root.viewModel.retry()
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.viewModel.state.hasData && !root.viewModel.state.hasError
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

                KorvelLabel {
                    objectName: "message.subject"
                    Layout.fillWidth: true
                    text: root.viewModel.subject
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                    wrapMode: Text.Wrap
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXxs

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: root.viewModel.fromLine
                        mono: true
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.inkMuted
                        elide: Text.ElideRight
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: root.viewModel.toLine
                        mono: true
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.inkMuted
                        elide: Text.ElideRight
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KorvelTheme.tokens.hairline
                }

                TextEdit {
                    id: bodyText

                    objectName: "message.body"
                    Layout.fillWidth: true
                    visible: root.viewModel.bodyAvailable
                    text: root.viewModel.body
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    selectByKeyboard: true
                    activeFocusOnTab: true
                    wrapMode: TextEdit.Wrap
                    font: KorvelText.sansFont(KorvelSizes.textBody, 0)
                    color: KorvelTheme.tokens.ink
                    selectionColor: KorvelTheme.tokens.accent
                    selectedTextColor: KorvelTheme.tokens.onAccent
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.viewModel.body

                    TextLineHeight {
                        document: bodyText.textDocument
                        lineHeight: 1.5 * KorvelSizes.textBody
                    }
                }

                KorvelLabel {
                    objectName: "message.bodyGone"
                    Layout.fillWidth: true
                    visible: !root.viewModel.bodyAvailable
                    text: Tr.mail.message.bodyGone
                    size: KorvelSizes.textBody
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }
        }

        // Takes the message's height while it is hidden, so that the bar and the notice stay at the
        // top rather than being spread over the page.
        Item {
            Layout.fillHeight: true
            visible: !page.visible
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
