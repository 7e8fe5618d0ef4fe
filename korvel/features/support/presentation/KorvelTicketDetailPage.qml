import QtQuick
import QtQuick.Layouts
import Korvel

// One ticket's thread: the subject, the status and number, then every message in order, the
// user's own first.
KorvelScaffold {
    id: root

    property var route
    required property KorvelTicketDetailViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "ticket"
            Layout.fillWidth: true
            title: Tr.support.ticket.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelAsyncRetry {
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.viewModel.state
            loadingText: Tr.common.loading
            onRetry: root.viewModel.retry()
            content: KorvelPullToRefresh {
                refreshing: root.viewModel.refreshing
                onRefresh: root.viewModel.refresh()

                Flickable {
                    id: list

                    contentWidth: width
                    contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
                    boundsBehavior: Flickable.DragOverBounds
                    clip: true

                    ColumnLayout {
                        id: body

                        x: KorvelSizes.spaceXl
                        y: KorvelSizes.spaceSm
                        width: list.width - 2 * KorvelSizes.spaceXl
                        spacing: KorvelSizes.spaceMd

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.subject
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            size: KorvelSizes.textHeading
                            weight: Font.Bold
                            wrapMode: Text.Wrap
                        }

                        RowLayout {
                            spacing: KorvelSizes.spaceSm

                            KorvelChip {
                                label: root.viewModel.status
                                color: root.viewModel.closed ? KorvelTheme.tokens.inkMuted : KorvelTheme.tokens.positive
                            }

                            KorvelLabel {
                                text: root.viewModel.number
                                mono: true
                                size: KorvelSizes.textLabel
                                color: KorvelTheme.tokens.inkMuted
                            }
                        }

                        // The thread, read message by message: each a Tab stop of its own.
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: KorvelSizes.spaceMd
                            Accessible.role: Accessible.List

                            Repeater {
                                model: root.viewModel.messages

                                MessageBubble {
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // One message: the author and time over the text; the support team's in the positive colour.
    // An item of the thread that Tab reaches, read whole: author, time and text.
    component MessageBubble: KorvelCard {
        id: bubble

        required property string author
        required property string time
        required property string body
        required property bool staff

        border.color: bubble.staff ? KorvelTheme.tokens.positive : KorvelTheme.tokens.hairline
        activeFocusOnTab: true
        Accessible.role: Accessible.ListItem
        Accessible.name: Spoken.phrase([bubble.author, bubble.time, bubble.body])
        Accessible.focusable: true

        // Not the card's one child: over it.
        readonly property Item ring: KorvelFocusRing {
            parent: bubble
            z: 1
        }

        ColumnLayout {
            spacing: KorvelSizes.spaceSm

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                KorvelLabel {
                    Layout.fillWidth: true
                    text: bubble.author
                    mono: true
                    size: KorvelSizes.textLabel
                    color: bubble.staff ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    visible: bubble.time !== ""
                    text: bubble.time
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: bubble.body
                size: KorvelSizes.textBody
                wrapMode: Text.Wrap
            }
        }
    }
}
