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

                ColumnLayout {
                    id: body

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceSm
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: 12

                    LoadingCard {
                        Layout.fillWidth: true
                        visible: root.viewModel.phase === KorvelEsimLiveDetailViewModel.Loading
                    }

                    NoticeCard {
                        objectName: "esimLive.notice"
                        Layout.fillWidth: true
                        visible: root.viewModel.noticeTitle !== ""
                        title: root.viewModel.noticeTitle
                        message: root.viewModel.noticeMessage
                        retry: root.viewModel.noticeRetry
                        back: true
                    }

                    HeaderCard {
                        Layout.fillWidth: true
                        visible: root.shown
                    }

                    StatusCard {
                        Layout.fillWidth: true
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

                                CountryChip {}
                            }
                        }
                    }

                    KycCard {
                        Layout.fillWidth: true
                        visible: root.shown && root.viewModel.kycPending
                    }

                    UsageFold {
                        Layout.fillWidth: true
                        visible: root.shown && root.viewModel.active && root.viewModel.showTopups
                    }

                    TopupsFold {
                        Layout.fillWidth: true
                        visible: root.shown && root.viewModel.active && root.viewModel.showTopups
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
                objectName: "esimLive.action"
                Layout.fillWidth: true
                fullWidth: true
                label: root.viewModel.active
                    ? (root.viewModel.showTopups ? Tr.esimLive.detail.hideTopups : Tr.esimLive.detail.topUp)
                    : Tr.esimLive.detail.install
                disabled: !root.viewModel.active && !root.viewModel.installable
                onTap: root.viewModel.active ? root.viewModel.toggleTopups() : root.viewModel.install()
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    component LoadingCard: Rectangle {
        implicitHeight: 120
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        KorvelSpinner {
            anchors.centerIn: parent
            width: 22
            height: 22
        }
    }

    // A titled message with, as asked, "Try again" (which refreshes) and "Back to my eSIMs".
    component NoticeCard: KorvelCard {
        id: notice

        property string title
        property string message
        property bool retry: false
        property bool back: false

        padding: 14

        ColumnLayout {
            spacing: 6

            KorvelLabel {
                Layout.fillWidth: true
                text: notice.title
                size: 15
                weight: Font.Bold
                letter: -0.02
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: notice.message
                size: 13
                lineHeightFactor: 1.4
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "esimLive.notice.retry"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: notice.retry
                fullWidth: true
                label: Tr.esimLive.notices.tryAgain
                onTap: root.viewModel.refresh()
            }

            KorvelBtn {
                objectName: "esimLive.notice.back"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: notice.back
                fullWidth: true
                variant: "outline"
                label: Tr.esimLive.notices.backToMyEsims
                onTap: root.viewModel.back()
            }
        }
    }

    component HeaderCard: Rectangle {
        implicitHeight: header.implicitHeight + 40
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        ColumnLayout {
            id: header

            x: 16
            y: 20
            width: parent.width - 32
            spacing: 0

            EsimFlag {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 60
                implicitHeight: 44
                radius: 7
                imageUrl: root.viewModel.flagUrl
                emoji: root.viewModel.flagEmoji
                badge: root.viewModel.flagBadge
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.topMargin: 8
                horizontalAlignment: Text.AlignHCenter
                text: root.viewModel.name
                size: 22
                weight: Font.Bold
                letter: -0.02
                wrapMode: Text.Wrap
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 12
                spacing: 8

                HeaderTag {
                    text: root.viewModel.lineTag
                }

                HeaderTag {
                    text: root.viewModel.scopeTag
                }
            }
        }
    }

    component HeaderTag: Rectangle {
        id: tag

        property string text

        implicitWidth: tagText.implicitWidth + 20
        implicitHeight: tagText.implicitHeight + 10
        color: "transparent"
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        KorvelLabel {
            id: tagText

            anchors.centerIn: parent
            text: tag.text
            mono: true
            size: 9
            weight: Font.DemiBold
            letter: 0.18
            color: KorvelTheme.tokens.inkSecondary
        }
    }

    // The state, the usage or data with the expiry, and the usage bar (or the state in words).
    component StatusCard: Rectangle {
        implicitHeight: status.implicitHeight + 28
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.positive

        ColumnLayout {
            id: status

            x: 14
            y: 14
            width: parent.width - 28
            spacing: 0

            KorvelLabel {
                objectName: "esimLive.state"
                text: root.viewModel.stateText
                mono: true
                size: 11
                weight: Font.DemiBold
                letter: 0.14
                color: KorvelTheme.tokens.positive
                Accessible.name: Tr.esimLive.detail.statusSemantics(root.viewModel.stateText)
            }

            KorvelLabel {
                objectName: "esimLive.statusDetail"
                Layout.fillWidth: true
                Layout.topMargin: 6
                visible: text !== ""
                text: root.viewModel.statusDetail
                size: 13
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }

            Rectangle {
                objectName: "esimLive.usageBar"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: root.viewModel.hasUsage
                implicitHeight: 6
                color: KorvelTheme.tokens.hairline
                Accessible.role: Accessible.ProgressBar
                Accessible.name: Tr.esimLive.detail.usageBarSemantics
                Accessible.description: root.viewModel.usageValueText

                Rectangle {
                    anchors.left: parent.left
                    width: parent.width * root.viewModel.usageFraction
                    height: parent.height
                    color: KorvelTheme.tokens.positive
                }
            }

            KorvelLabel {
                Layout.topMargin: 10
                visible: !root.viewModel.hasUsage
                text: root.viewModel.activationLabel
                size: 12
                color: KorvelTheme.tokens.inkMuted
            }
        }
    }

    component SpecRow: Item {
        id: spec

        required property int index
        required property string label
        required property string value
        property bool last: false

        implicitHeight: Math.max(specLabel.implicitHeight, specValue.implicitHeight) + 20

        KorvelLabel {
            id: specLabel

            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: spec.label
            size: 13
            color: KorvelTheme.tokens.inkSecondary
        }

        KorvelLabel {
            id: specValue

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

    component CountryChip: Rectangle {
        id: chip

        required property string modelData

        implicitWidth: chipText.implicitWidth + 16
        implicitHeight: chipText.implicitHeight + 8
        color: "transparent"
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        KorvelLabel {
            id: chipText

            anchors.centerIn: parent
            text: chip.modelData
            mono: true
            size: 10
            letter: 0.8 / 10
            color: KorvelTheme.tokens.inkSecondary
        }
    }

    component KycCard: Rectangle {
        implicitHeight: kyc.implicitHeight + 28
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.accent

        ColumnLayout {
            id: kyc

            x: 14
            y: 14
            width: parent.width - 28
            spacing: 6

            KorvelLabel {
                text: Tr.esimLive.kyc.title
                mono: true
                size: 10
                letter: 0.18
                color: KorvelTheme.tokens.accent
            }

            KorvelLabel {
                objectName: "esimLive.kycText"
                Layout.fillWidth: true
                text: root.viewModel.kycLinked ? Tr.esimLive.kyc.verify : Tr.esimLive.kyc.viaSupport
                size: 13
                lineHeightFactor: 1.4
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "esimLive.openKyc"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: root.viewModel.kycLinked
                fullWidth: true
                label: Tr.esimLive.kyc.open
                onTap: root.viewModel.openKyc()
            }
        }
    }

    // The usage history: a trend line for two snapshots and more, then the snapshots by day.
    component UsageFold: ColumnLayout {
        spacing: 12

        LoadingCard {
            Layout.fillWidth: true
            visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionLoading
        }

        NoticeCard {
            Layout.fillWidth: true
            visible: root.viewModel.usagePhase === KorvelEsimLiveDetailViewModel.SectionFailed
            title: Tr.esimLive.usage.unavailableTitle
            message: Tr.esimLive.usage.unavailableMessage
        }

        TextCard {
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

    component TextCard: KorvelCard {
        id: textCard

        property string text

        padding: 14

        KorvelLabel {
            text: textCard.text
            size: 13
            lineHeightFactor: 1.4
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }
    }

    // The top-up offers, each with its price and a buy button or the reason it has none.
    component TopupsFold: ColumnLayout {
        spacing: 0

        LoadingCard {
            Layout.fillWidth: true
            visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionLoading
        }

        NoticeCard {
            Layout.fillWidth: true
            visible: root.viewModel.topupsPhase === KorvelEsimLiveDetailViewModel.SectionFailed
            title: Tr.esimLive.topups.unavailableTitle
            message: Tr.esimLive.topups.unavailableMessage
        }

        TextCard {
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
                    onTap: root.openTopup(offer.index)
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

    function openTopup(index: int) {
        const model = root.viewModel.buyTopup(index);
        if (model)
            (root.topupSheet.createObject(root, {"model": model}) as T.Popup).open();
    }

    // The purchase of one top-up: idle (price, note, buy), creating, the failure's text with
    // "Try again" where a retry can help, or the success.
    readonly property Component topupSheet: Component {
        KorvelSheet {
            id: sheet

            property EsimTopupSheetModel model

            objectName: "esimTopup"
            onClosed: {
                // The sheet goes before its model: its bindings read the model until they are gone.
                const model = sheet.model;
                sheet.destroy();
                root.viewModel.releaseTopup(model);
            }

            KorvelLabel {
                text: Tr.checkout.topup.title
                mono: true
                size: 10
                letter: 0.18
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: sheet.model.title
                size: 20
                weight: Font.Bold
                letter: -0.02
                elide: Text.ElideRight
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceLg
                visible: sheet.model.step === EsimTopupSheetModel.Idle
                spacing: 4

                KorvelLabel {
                    objectName: "esimTopup.price"
                    text: sheet.model.price
                    size: sheet.model.pricePending ? 16 : 22
                    weight: Font.Bold
                    letter: -0.02
                    color: sheet.model.pricePending ? KorvelTheme.tokens.inkSecondary : KorvelTheme.tokens.accent
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: sheet.model.pricePending ? Tr.checkout.esim.pricePendingNote : Tr.checkout.topup.reviewNote
                    size: 12
                    lineHeightFactor: 1.4
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }

                KorvelBtn {
                    objectName: "esimTopup.buy"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    fullWidth: true
                    label: Tr.checkout.topup.buy
                    Accessible.name: Tr.checkout.topup.buySemantics
                    onTap: sheet.model.buy()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 20
                Layout.bottomMargin: 20
                visible: sheet.model.step === EsimTopupSheetModel.Creating
                spacing: 12

                KorvelSpinner {
                    width: 18
                    height: 18
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.checkout.topup.creatingOrder
                    size: 14
                    color: KorvelTheme.tokens.inkSecondary
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceLg
                visible: sheet.model.step === EsimTopupSheetModel.Failed
                spacing: 8

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: failureText.implicitHeight + 28
                    color: KorvelTheme.tokens.background
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

                    KorvelLabel {
                        id: failureText

                        objectName: "esimTopup.failure"
                        x: 14
                        y: 14
                        width: parent.width - 28
                        text: sheet.model.failureText
                        size: 14
                        lineHeightFactor: 1.4
                        wrapMode: Text.Wrap
                    }
                }

                KorvelBtn {
                    objectName: "esimTopup.retry"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    visible: sheet.model.retryable
                    fullWidth: true
                    label: Tr.checkout.retry
                    Accessible.name: Tr.checkout.topup.retrySemantics
                    onTap: sheet.model.retry()
                }

                KorvelBtn {
                    objectName: "esimTopup.close"
                    Layout.fillWidth: true
                    fullWidth: true
                    variant: "secondary"
                    label: Tr.common.close
                    onTap: sheet.close()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceLg
                visible: sheet.model.step === EsimTopupSheetModel.Redirected
                spacing: 8

                KorvelCardNote {
                    Layout.fillWidth: true
                    text: Tr.checkout.esim.openedInBrowser
                }

                KorvelBtn {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    fullWidth: true
                    label: Tr.common.done
                    Accessible.name: Tr.checkout.topup.doneSemantics
                    onTap: sheet.close()
                }
            }
        }
    }
}
