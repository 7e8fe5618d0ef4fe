import QtQuick
import QtQuick.Layouts
import Korvel

// The latest messages of the user's aliases by direction (all, inbound, outbound); a message that
// still holds its body opens. A page that failed to load can be loaded again.
KorvelScaffold {
    id: root

    property var route
    required property KorvelMailMessagesViewModel viewModel

    readonly property AsyncListModel messages: root.viewModel.messages

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "messages"
            Layout.fillWidth: true
            title: Tr.mail.messagesScreen.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelChoiceGroup {
            id: directions

            readonly property var keys: ["all", "inbound", "outbound"]

            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: KorvelSizes.spaceMd
            tabs: true
            current: directions.keys.indexOf(root.viewModel.tab)
            onPicked: index => root.viewModel.selectTab(directions.keys[index])

            RowLayout {
                anchors.fill: parent
                spacing: KorvelSizes.spaceSm

                Repeater {
                    model: [Tr.mail.messagesScreen.tabAll, Tr.mail.messagesScreen.tabInbound,
                        Tr.mail.messagesScreen.tabOutbound]

                    DirectionTab {
                        required property string modelData

                        objectName: "messages.tab." + directions.keys[index]
                        name: modelData
                    }
                }
            }
        }

        KorvelSpinner {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.messages.state.loading && root.messages.count === 0 && !root.messages.state.hasError
        }

        KorvelLabel {
            objectName: "messages.failed"
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.messages.state.hasError && !root.messages.state.loading
            Layout.alignment: Qt.AlignHCenter
            text: Tr.mail.messagesScreen.loadFailed
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelBtn {
            objectName: "messages.retry"
            Layout.topMargin: KorvelSizes.spaceMd
            visible: root.messages.state.hasError && !root.messages.state.loading
            Layout.alignment: Qt.AlignHCenter
            size: "sm"
            variant: "outline"
            label: Tr.common.retry
            onTap: root.viewModel.reload()
        }

        KorvelLabel {
            objectName: "messages.empty"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: KorvelSizes.spaceXl
            visible: root.messages.state.hasData && !root.messages.state.hasError && root.messages.count === 0
            text: Tr.mail.messagesScreen.empty
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.messages.count > 0 && !(root.messages.state.hasError && !root.messages.state.loading)
            onRefresh: root.viewModel.reload()

            Flickable {
                id: list

                contentWidth: width
                contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                Column {
                    id: body

                    x: KorvelSizes.spaceXl
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceSm

                    Repeater {
                        model: root.messages

                        MessageCard {
                            width: body.width
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
            visible: !(root.messages.count > 0 && !(root.messages.state.hasError && !root.messages.state.loading))
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // A direction tab: filled with the accent and white text while selected, else on the surface
    // with a hairline and muted text.
    component DirectionTab: KorvelChoice {
        id: tab

        group: directions
        implicitWidth: caption.implicitWidth + 2 * KorvelSizes.spaceLg
        implicitHeight: 36

        Rectangle {
            objectName: "fill"
            anchors.fill: parent
            color: tab.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.surface
            border.width: tab.selected ? 0 : 1
            border.color: KorvelTheme.tokens.hairline
        }

        KorvelLabel {
            id: caption

            objectName: "caption"
            anchors.fill: parent
            text: tab.name
            size: KorvelSizes.textNote
            weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: tab.selected ? KorvelTheme.tokens.onAccent : KorvelTheme.tokens.inkMuted
        }
    }

    // One message: the direction badge, the counterpart and the subject; it opens only with a body.
    component MessageCard: Rectangle {
        id: card

        required property string messageId
        required property bool inbound
        required property string badge
        required property string counterpart
        required property string subject
        required property bool hasBody

        objectName: "messages.row." + card.messageId
        implicitHeight: cardColumn.implicitHeight + 2 * KorvelSizes.inset
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        activeFocusOnTab: card.hasBody
        Keys.onReturnPressed: root.viewModel.open(card.messageId, card.hasBody)
        Keys.onEnterPressed: root.viewModel.open(card.messageId, card.hasBody)
        Keys.onSpacePressed: root.viewModel.open(card.messageId, card.hasBody)
        Accessible.role: card.hasBody ? Accessible.Button : Accessible.ListItem
        Accessible.name: card.subject
        Accessible.onPressAction: root.viewModel.open(card.messageId, card.hasBody)

        MouseArea {
            anchors.fill: parent
            enabled: card.hasBody
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.open(card.messageId, card.hasBody)
        }

        ColumnLayout {
            id: cardColumn

            x: KorvelSizes.inset
            y: KorvelSizes.inset
            width: card.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceXs

            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                KorvelChip {
                    label: card.badge
                    color: card.inbound ? card.KorvelTheme.tokens.positive : card.KorvelTheme.tokens.accent
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: card.counterpart
                    mono: true
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    visible: !card.hasBody
                    text: Tr.mail.messagesScreen.noBody
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkFaint
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: card.subject
                size: KorvelSizes.textBody
                weight: Font.Medium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        KorvelFocusRing {}
    }
}
