import QtQuick
import QtQuick.Layouts
import Korvel

// The services hub, root of the settings tab: the brand header, one card per service and the
// version footer.
KorvelScaffold {
    id: root

    heading: heroTitle

    property var route
    required property KorvelMoreHubViewModel viewModel

    Flickable {
        id: list

        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        KorvelKeepFocusInView {
            flickable: list
        }

        ColumnLayout {
            id: body

            x: KorvelSizes.spaceXl
            y: KorvelSizes.spaceMd
            width: list.width - 2 * KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceSm

            KorvelWordmark {
                size: 16
                tone: "technical"
                Accessible.role: Accessible.StaticText
                Accessible.name: KorvelThemeProvider.copyOf("technical").brand
            }

            KorvelLabel {
                Layout.topMargin: KorvelSizes.spaceLg
                text: Tr.moreHub.suiteEyebrow
                Accessible.role: Accessible.StaticText
                Accessible.name: Tr.moreHub.suiteEyebrow
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.14
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                id: heroTitle

                objectName: "more.title"
                Layout.fillWidth: true
                Layout.bottomMargin: KorvelSizes.spaceSm
                text: Tr.moreHub.heroTitle
                Accessible.role: Accessible.Heading
                Accessible.name: Tr.moreHub.heroTitle
                size: 34
                weight: Font.Bold
                letter: -0.03
            }

            Repeater {
                model: [
                    {"key": "network", "icon": "signal", "colour": "positive", "title": Tr.moreHub.network.title,
                     "eyebrow": Tr.moreHub.network.eyebrow, "body": Tr.moreHub.network.body, "route": "/network"},
                    {"key": "drive", "icon": "shield", "colour": "accent", "title": "Drive",
                     "eyebrow": Tr.moreHub.drive.eyebrow, "body": Tr.moreHub.drive.body, "route": "/drive"},
                    {"key": "vault", "icon": "lock", "colour": "accent", "title": "Vault",
                     "eyebrow": Tr.moreHub.vault.eyebrow, "body": Tr.moreHub.vault.body, "route": "/vault"},
                    {"key": "identity", "icon": "user", "colour": "positive", "title": "Identity",
                     "eyebrow": Tr.moreHub.identity.eyebrow, "body": Tr.moreHub.identity.body, "route": "/identity"},
                    {"key": "agents", "icon": "bot", "colour": "positive", "title": "Agents",
                     "eyebrow": Tr.moreHub.agents.eyebrow, "body": Tr.moreHub.agents.body, "route": "/agents"},
                    {"key": "settings", "icon": "settings", "colour": "muted", "title": Tr.moreHub.settings.title,
                     "eyebrow": Tr.moreHub.settings.eyebrow, "body": Tr.moreHub.settings.body, "route": "/settings"},
                    {"key": "mail", "icon": "mail", "colour": "positive", "title": Tr.moreHub.email.title,
                     "eyebrow": Tr.moreHub.email.eyebrow, "body": Tr.moreHub.email.body, "route": "/mail"},
                ]

                Rectangle {
                    id: card

                    required property var modelData
                    readonly property real padding: KorvelSizes.inset
                    readonly property color tint: card.modelData.colour === "positive" ? KorvelTheme.tokens.positive
                        : (card.modelData.colour === "accent" ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted)

                    objectName: "more." + card.modelData.key
                    Layout.fillWidth: true
                    implicitHeight: cardRow.implicitHeight + 2 * padding
                    color: KorvelTheme.tokens.surface
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    // The card is heard whole: the service, what it is, what it does.
                    Accessible.name: Tr.settings.rowSemantics(Tr.settings.rowSemantics(card.modelData.title,
                        card.modelData.eyebrow), card.modelData.body)
                    Accessible.focusable: true
                    Accessible.onPressAction: root.viewModel.open(card.modelData.route)
                    Keys.onReturnPressed: root.viewModel.open(card.modelData.route)
                    Keys.onEnterPressed: root.viewModel.open(card.modelData.route)
                    Keys.onSpacePressed: root.viewModel.open(card.modelData.route)

                    RowLayout {
                        id: cardRow

                        x: card.padding
                        y: card.padding
                        width: card.width - 2 * card.padding
                        spacing: KorvelSizes.spaceMd

                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 36
                            implicitHeight: 36
                            color: "transparent"
                            border.width: 1
                            border.color: card.tint

                            KorvelIcon {
                                anchors.centerIn: parent
                                name: card.modelData.icon
                                size: 18
                                stroke: 1.8
                                color: card.tint
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: card.modelData.title
                                size: KorvelSizes.textTitle
                                weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            KorvelLabel {
                                Layout.fillWidth: true
                                text: card.modelData.eyebrow
                                mono: true
                                size: KorvelSizes.textCaption
                                letter: 0.12
                                color: KorvelTheme.tokens.inkMuted
                                wrapMode: Text.Wrap
                            }
                            KorvelLabel {
                                Layout.fillWidth: true
                                text: card.modelData.body
                                size: KorvelSizes.textSmall
                                color: KorvelTheme.tokens.inkSecondary
                                wrapMode: Text.Wrap
                            }
                        }

                        KorvelIcon {
                            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                            size: 14
                            stroke: 1.8
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.viewModel.open(card.modelData.route)
                    }

                    KorvelFocusRing {}
                }
            }

            KorvelLabel {
                objectName: "more.footer"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: KorvelSizes.spaceLg
                text: root.viewModel.footer
                Accessible.role: Accessible.StaticText
                Accessible.name: root.viewModel.footer
                mono: true
                size: KorvelSizes.textLabel
                letter: 0.12
                color: KorvelTheme.tokens.inkFaint
            }
        }
    }
}
