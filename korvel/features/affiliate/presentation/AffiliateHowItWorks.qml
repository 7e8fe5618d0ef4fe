import QtQuick
import QtQuick.Layouts
import Korvel

// The three steps of the programme; the last one in the positive colour.
KorvelCard {
    padding: 0

    ColumnLayout {
        spacing: 0

        Repeater {
            model: [
                { "number": "01", "title": Tr.affiliate.how.step1.title, "body": Tr.affiliate.how.step1.body },
                { "number": "02", "title": Tr.affiliate.how.step2.title, "body": Tr.affiliate.how.step2.body },
                { "number": "03", "title": Tr.affiliate.how.step3.title, "body": Tr.affiliate.how.step3.body }
            ]

            ColumnLayout {
                id: step

                required property int index
                required property var modelData
                readonly property color tint: index === 2 ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted

                Layout.fillWidth: true
                spacing: 0

                AffiliateHairline {
                    visible: step.index > 0
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: KorvelSizes.inset
                    spacing: KorvelSizes.spaceMd

                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 26
                        implicitHeight: 26
                        color: "transparent"
                        border.width: 1
                        border.color: step.tint

                        KorvelLabel {
                            anchors.centerIn: parent
                            text: step.modelData.number
                            mono: true
                            size: KorvelSizes.textCaption
                            color: step.tint
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: KorvelSizes.spaceXxs

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: step.modelData.title
                            size: 13.5
                            weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: step.modelData.body
                            size: KorvelSizes.textSmall
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
