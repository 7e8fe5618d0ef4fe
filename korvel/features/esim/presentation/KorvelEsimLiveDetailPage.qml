import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// One owned eSIM, live: header with its flag and name, its state with usage and expiry, the
// plan details, the covered countries and a pending identity check; for an active eSIM "Top up"
// reveals the usage history and the top-up offers, otherwise the bottom button installs it.
KorvelScaffold {
    id: root

    property var route
    required property KorvelEsimLiveDetailViewModel viewModel

    readonly property bool shown: root.viewModel.phase === KorvelEsimLiveDetailViewModel.Shown

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "esimLive"
            Layout.fillWidth: true
            title: root.viewModel.title
            // The bar draws its title: the bar itself says it, as the page's heading.
            Accessible.role: Accessible.Heading
            Accessible.name: title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            enabled: root.viewModel.phase !== KorvelEsimLiveDetailViewModel.NotFound
            refreshing: root.viewModel.refreshing
            onRefresh: root.viewModel.refresh()

            Flickable {
                id: list

                objectName: "esimLive.list"
                contentWidth: width
                contentHeight: body.implicitHeight + 8 + 24
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                KorvelKeepFocusInView {
                    flickable: list
                }

                ColumnLayout {
                    id: body

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceSm
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: 12

                    EsimLiveLoadingCard {
                        Layout.fillWidth: true
                        visible: root.viewModel.phase === KorvelEsimLiveDetailViewModel.Loading
                    }

                    EsimLiveNoticeCard {
                        objectName: "esimLive.notice"
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                        visible: root.viewModel.noticeTitle !== ""
                        title: root.viewModel.noticeTitle
                        message: root.viewModel.noticeMessage
                        retry: root.viewModel.noticeRetry
                        back: true
                        onRetryTapped: root.viewModel.refresh()
                        onBackTapped: root.viewModel.back()
                    }

                    EsimLiveHeaderCard {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                        visible: root.shown
                    }

                    EsimLiveStatusCard {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                        visible: root.shown
                    }

                    Rectangle {
                        objectName: "esimLive.specs"
                        Layout.fillWidth: true
                        visible: root.shown
                        implicitHeight: specRows.implicitHeight
                        color: KorvelTheme.tokens.surface
                        border.width: 1
                        border.color: KorvelTheme.tokens.hairline

                        Column {
                            id: specRows

                            width: parent.width

                            Repeater {
                                id: specRepeater

                                model: root.viewModel.specs

                                SpecRow {
                                    id: specRow

                                    width: specRows.width
                                    last: specRow.index === specRepeater.count - 1
                                }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 2
                        visible: root.shown && root.viewModel.countryChips.length > 0
                        spacing: 8

                        KorvelLabel {
                            text: root.viewModel.coveredCaption
                            mono: true
                            size: 9
                            letter: 0.16
                            color: KorvelTheme.tokens.inkMuted
                        }

                        Flow {
                            Layout.fillWidth: true
                            spacing: 6

                            Repeater {
                                model: root.viewModel.countryChips

                                EsimCountryChip {
                                    letter: 0.8 / 10
                                }
                            }
                        }
                    }

                    EsimLiveKycCard {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                        visible: root.shown && root.viewModel.kycPending
                    }

                    // What Top up shows: the keyboard meets it right after the button.
                    ColumnLayout {
                        id: revealed

                        Layout.fillWidth: true
                        spacing: 12
                        visible: root.shown && root.viewModel.active && root.viewModel.showTopups

                        EsimLiveUsage {
                            Layout.fillWidth: true
                            viewModel: root.viewModel
                        }

                        EsimLiveTopups {
                            Layout.fillWidth: true
                            viewModel: root.viewModel
                            onChosen: index => root.openTopup(index)
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: root.shown
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                visible: root.viewModel.active

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.esimLive.detail.alreadyActive
                    mono: true
                    size: 10
                    weight: Font.DemiBold
                    letter: 0.18
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    objectName: "esimLive.planPrice"
                    visible: text !== ""
                    text: root.viewModel.planPrice
                    size: 16
                    weight: Font.Bold
                    letter: -0.02
                    color: KorvelTheme.tokens.accent
                }
            }

            KorvelBtn {
                id: action

                objectName: "esimLive.action"
                Layout.fillWidth: true
                fullWidth: true
                label: root.viewModel.active
                    ? (root.viewModel.showTopups ? Tr.esimLive.detail.hideTopups : Tr.esimLive.detail.topUp)
                    : Tr.esimLive.detail.install
                disabled: !root.viewModel.active && !root.viewModel.installable
                // "Top up" opens the top-ups under the card, "Hide top-ups" closes them again.
                expandable: root.viewModel.active
                expanded: root.viewModel.showTopups
                onTap: root.viewModel.active ? root.viewModel.toggleTopups() : root.viewModel.install()
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    component SpecRow: Item {
        id: spec

        required property int index
        required property string label
        required property string value
        property bool last: false

        implicitHeight: Math.max(specLabel.implicitHeight, specValue.implicitHeight) + 20
        // One object says the fact and its value.
        Accessible.role: Accessible.StaticText
        Accessible.name: spec.label + ", " + spec.value

        KorvelLabel {
            id: specLabel

            Accessible.ignored: true
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: spec.label
            size: 13
            color: KorvelTheme.tokens.inkSecondary
        }

        KorvelLabel {
            id: specValue

            Accessible.ignored: true
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - specLabel.implicitWidth - 40)
            horizontalAlignment: Text.AlignRight
            text: spec.value
            size: 13
            weight: Font.DemiBold
            elide: Text.ElideRight
        }

        Rectangle {
            visible: !spec.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }

    readonly property RevealedFocus topupsFocus: RevealedFocus {
        disclosure: action
        revealed: revealed
    }

    function openTopup(index: int) {
        const model = root.viewModel.buyTopup(index);
        if (model)
            (root.topupSheet.createObject(root, {"model": model}) as T.Popup).open();
    }

    readonly property Component topupSheet: Component {
        EsimTopupSheet {
            id: sheet

            onClosed: {
                // The sheet goes before its model: its bindings read the model until they are gone.
                const model = sheet.model;
                sheet.destroy();
                root.viewModel.releaseTopup(model);
            }
        }
    }
}
