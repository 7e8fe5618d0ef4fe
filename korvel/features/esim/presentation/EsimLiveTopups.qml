import QtQuick
import QtQuick.Layouts
import Korvel

// The top-up offers, each with its price and a buy button (`chosen`) or the reason it has none.
ColumnLayout {
    id: root

    required property KorvelEsimLiveDetailViewModel viewModel

    signal chosen(int index)

    spacing: 0

    EsimLiveLoadingCard {
        Layout.fillWidth: true
        visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionLoading
    }

    EsimLiveNoticeCard {
        Layout.fillWidth: true
        viewModel: root.viewModel
        visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionFailed
        title: Tr.esimLive.topups.unavailableTitle
        message: Tr.esimLive.topups.unavailableMessage
    }

    EsimLiveTextCard {
        Layout.fillWidth: true
        visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionShown
            && root.viewModel.topups.count === 0
        text: Tr.esimLive.topups.empty
    }

    KorvelCard {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionShown
            && root.viewModel.topups.count > 0
        padding: 14

        ColumnLayout {
            spacing: 4

            KorvelLabel {
                text: Tr.esimLive.topups.header
                mono: true
                size: 10
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.esimLive.topups.phaseNote
                size: 12
                lineHeightFactor: 1.4
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    Repeater {
        model: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionShown
            ? root.viewModel.topups : null

        TopupRow {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
        }
    }

    component TopupRow: KorvelCard {
        id: offer

        required property int index
        required property string title
        required property string subtitle
        required property string price
        required property bool buyable
        required property string gateReason

        objectName: "esimLive.topup." + index
        padding: 14

        RowLayout {
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                color: "transparent"
                border.width: 1
                border.color: KorvelTheme.tokens.hairline

                KorvelIcon {
                    anchors.centerIn: parent
                    name: "sim"
                    size: 18
                    color: KorvelTheme.tokens.inkSecondary
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2

                KorvelLabel {
                    Layout.fillWidth: true
                    text: offer.title
                    size: 15
                    weight: Font.Bold
                    letter: -0.02
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: offer.subtitle
                    size: 12
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 6

                KorvelLabel {
                    Layout.alignment: Qt.AlignRight
                    text: offer.price
                    size: offer.price === "\u2014" ? 14 : 16
                    weight: offer.price === "\u2014" ? Font.Normal : Font.Bold
                    letter: -0.02
                    color: offer.price === "\u2014" ? KorvelTheme.tokens.inkMuted : KorvelTheme.tokens.accent
                }

                KorvelBtn {
                    objectName: "esimLive.topup." + offer.index + ".buy"
                    Layout.alignment: Qt.AlignRight
                    visible: offer.buyable
                    size: "sm"
                    tone: "bold"
                    label: Tr.esim.topup.buy
                    Accessible.name: Tr.esim.topup.buySemantics
                    // Every row's button has the same name: this says which top-up it buys.
                    Accessible.description: Spoken.phrase([offer.title, offer.subtitle, offer.price])
                    onTap: root.chosen(offer.index)
                }

                Rectangle {
                    Layout.alignment: Qt.AlignRight
                    visible: !offer.buyable
                    implicitWidth: soon.implicitWidth + 16
                    implicitHeight: soon.implicitHeight + 8
                    color: "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline
                    Accessible.role: Accessible.StaticText
                    Accessible.name: offer.gateReason

                    KorvelLabel {
                        id: soon

                        anchors.centerIn: parent
                        text: Tr.esim.topup.soon
                        mono: true
                        size: 9
                        weight: Font.DemiBold
                        letter: 0.18
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }
        }
    }
}
