import QtQuick
import QtQuick.Layouts
import Korvel

// The referrals and activity tabs with their counts.
ColumnLayout {
    id: root

    required property AffiliateViewModel viewModel

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 0

        Repeater {
            model: [
                { "label": Tr.affiliate.tabs.referrals, "count": root.viewModel.referralCount },
                { "label": Tr.affiliate.tabs.activity, "count": root.viewModel.activityCount }
            ]

            Item {
                id: tab

                required property int index
                required property var modelData
                readonly property bool selected: root.viewModel.selectedTab === index

                objectName: "affiliate.tab." + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: tabColumn.implicitHeight + 2 * KorvelSizes.spaceSm
                activeFocusOnTab: true
                // Checked while shown: the state a check box says as the focus lands and after
                // any key that changes it, as the window's tabs do.
                Accessible.role: Accessible.CheckBox
                Accessible.name: tab.modelData.label
                Accessible.focusable: true
                Accessible.checkable: true
                Accessible.checked: tab.selected
                Accessible.onPressAction: root.viewModel.selectedTab = tab.index
                Accessible.onToggleAction: root.viewModel.selectedTab = tab.index
                Keys.onReturnPressed: root.viewModel.selectedTab = tab.index
                Keys.onEnterPressed: root.viewModel.selectedTab = tab.index
                Keys.onSpacePressed: root.viewModel.selectedTab = tab.index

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

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.selectedTab = tab.index
                }

                KorvelFocusRing {}
            }
        }
    }

    AffiliateHairline {}
}
