import QtQuick
import QtQuick.Layouts
import Korvel

// The commission tiers, the best rate in the header.
KorvelCard {
    id: root

    required property AffiliateViewModel viewModel

    padding: 0

    ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.inset

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.affiliate.payout.header
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                objectName: "affiliate.upTo"
                text: root.viewModel.upTo
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.positive
            }
        }

        Repeater {
            model: root.viewModel.tiers.length

            ColumnLayout {
                id: tierRow

                required property int index
                readonly property var tier: root.viewModel.tiers[index]
                readonly property bool first: tier.level === 1

                Layout.fillWidth: true
                spacing: 0

                AffiliateHairline {}

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: KorvelSizes.inset
                    spacing: KorvelSizes.spaceMd

                    Rectangle {
                        implicitWidth: 34
                        implicitHeight: 34
                        color: "transparent"
                        border.width: 1
                        border.color: tierRow.first ? KorvelTheme.tokens.positive : KorvelTheme.tokens.hairline

                        KorvelLabel {
                            anchors.centerIn: parent
                            text: "L" + tierRow.tier.level
                            mono: true
                            size: KorvelSizes.textSmall
                            weight: Font.Bold
                            color: tierRow.first ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkSecondary
                        }
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.affiliate.payout.tierLabel(tierRow.tier.level)
                        size: KorvelSizes.textBody
                        weight: Font.Bold
                        elide: Text.ElideRight
                    }

                    KorvelLabel {
                        text: tierRow.tier.percent
                        size: KorvelSizes.textTitle + 4
                        weight: Font.Bold
                        color: tierRow.first ? KorvelTheme.tokens.positive : KorvelTheme.tokens.ink
                    }
                }
            }
        }
    }
}
