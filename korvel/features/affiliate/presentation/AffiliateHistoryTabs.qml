import QtQuick
import QtQuick.Layouts
import Korvel

// The referrals and activity tabs with their counts, read as page tabs.
ColumnLayout {
    id: root

    required property AffiliateViewModel viewModel

    spacing: 0

    KorvelChoiceGroup {
        id: tabGroup

        Layout.fillWidth: true
        tabs: true
        current: root.viewModel.selectedTab
        onPicked: index => root.viewModel.selectedTab = index

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Repeater {
                model: [
                    { "label": Tr.affiliate.tabs.referrals, "count": root.viewModel.referralCount },
                    { "label": Tr.affiliate.tabs.activity, "count": root.viewModel.activityCount }
                ]

                KorvelChoice {
                    id: tab

                    required property var modelData

                    group: tabGroup
                    objectName: "affiliate.tab." + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: tabColumn.implicitHeight + 2 * KorvelSizes.spaceSm
                    name: tab.modelData.label

                    ColumnLayout {
                        id: tabColumn

                        anchors.centerIn: parent
                        spacing: KorvelSizes.spaceXxs

                        KorvelLabel {
                            Layout.alignment: Qt.AlignHCenter
                            text: tab.modelData.label.toUpperCase()
                            mono: true
                            size: KorvelSizes.textCaption
                            color: tab.selected ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
                        }

                        KorvelLabel {
                            Layout.alignment: Qt.AlignHCenter
                            text: tab.modelData.count
                            mono: true
                            size: KorvelSizes.textMicro
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 2
                        visible: tab.selected
                        color: KorvelTheme.tokens.positive
                    }
                }
            }
        }
    }

    AffiliateHairline {}
}
