import QtQuick
import QtQuick.Layouts
import Korvel

// The usage history: a trend line for two snapshots and more, then the snapshots by day.
ColumnLayout {
    id: root

    required property KorvelEsimLiveDetailViewModel viewModel

    spacing: 12

    EsimLiveLoadingCard {
        Layout.fillWidth: true
        visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionLoading
    }

    EsimLiveNoticeCard {
        Layout.fillWidth: true
        viewModel: root.viewModel
        visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionFailed
        title: Tr.esimLive.usage.unavailableTitle
        message: Tr.esimLive.usage.unavailableMessage
    }

    EsimLiveTextCard {
        Layout.fillWidth: true
        visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionShown
            && root.viewModel.usageKind !== KorvelEsimLiveDetailViewModel.UsageHistory
        text: root.viewModel.usageKind === KorvelEsimLiveDetailViewModel.UsageEmpty
            ? Tr.esimLive.usage.empty : Tr.esimLive.usage.noHistory
    }

    KorvelCard {
        objectName: "esimLive.trend"
        Layout.fillWidth: true
        visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionShown
            && root.viewModel.sparkline.length > 0
        padding: 14

        ColumnLayout {
            spacing: 10

            KorvelLabel {
                text: Tr.esimLive.usage.trend
                mono: true
                size: 10
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }

            EsimUsageSparkline {
                Layout.fillWidth: true
                implicitHeight: 64
                series: root.viewModel.sparkline
                Accessible.role: Accessible.Chart
                Accessible.name: Tr.esim.sparkline.semanticsLabel
                Accessible.description: root.viewModel.sparklineValue
            }
        }
    }

    KorvelCard {
        objectName: "esimLive.history"
        Layout.fillWidth: true
        visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionShown
            && root.viewModel.usageKind === KorvelEsimLiveDetailViewModel.UsageHistory
        padding: 14

        ColumnLayout {
            spacing: 8

            KorvelLabel {
                text: Tr.esimLive.usage.history
                mono: true
                size: 10
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }

            Repeater {
                model: root.viewModel.usageGroups

                UsageGroup {
                    Layout.fillWidth: true
                }
            }
        }
    }

    component UsageGroup: ColumnLayout {
        id: group

        required property string label
        required property var rows

        spacing: 2

        KorvelLabel {
            Layout.bottomMargin: 2
            text: group.label
            mono: true
            size: 10
            weight: Font.DemiBold
            letter: 0.18
            color: KorvelTheme.tokens.inkSecondary
        }

        Repeater {
            model: group.rows

            RowLayout {
                id: usageRow

                required property var modelData

                Layout.fillWidth: true

                KorvelLabel {
                    Layout.fillWidth: true
                    text: usageRow.modelData.time
                    mono: true
                    size: 11
                    letter: 0.44 / 11
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    text: usageRow.modelData.amount
                    mono: true
                    size: 11
                    letter: 0.44 / 11
                }
            }
        }

        Item {
            implicitHeight: 10
        }
    }
}
