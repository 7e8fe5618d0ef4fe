import QtQuick
import QtQuick.Layouts
import Korvel

// The affiliate tab: an invitation to opt in, or the dashboard — lifetime earnings, the balance
// and its withdrawal, the payout tiers, the referral code and link, how it works, and the history
// tabs.
KorvelScaffold {
    id: root

    property var route
    required property AffiliateViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "affiliate"
            Layout.fillWidth: true
            title: Tr.affiliate.title
            // A box of the button's own size: the bar's slot takes its width from the box, and the
            // button would otherwise be capped by the slot it sizes.
            trailing: Item {
                implicitWidth: terms.implicitWidth
                implicitHeight: terms.implicitHeight

                KorvelBtn {
                    id: terms

                    objectName: "affiliate.terms"
                    label: Tr.affiliate.terms
                    variant: "ghost"
                    size: "sm"
                    onTap: root.viewModel.openTerms()
                }
            }
        }

        KorvelAsyncRetry {
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.viewModel.state
            loadingText: Tr.common.loading
            onRetry: root.viewModel.retry()
            content: root.viewModel.enrolled ? root.dashboard : root.invitation
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    readonly property Component invitation: Component {
        Flickable {
            id: invitationList

            contentWidth: width
            contentHeight: invitationBody.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: invitationBody

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceLg
                width: invitationList.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.notEnrolled.eyebrow
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.positive
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.notEnrolled.headline
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                    wrapMode: Text.Wrap
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.notEnrolled.body
                    size: KorvelSizes.textBody
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }

                KorvelBtn {
                    objectName: "affiliate.optIn"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    fullWidth: true
                    icon: "chevRight"
                    label: Tr.affiliate.optIn
                    onTap: root.viewModel.optIn()
                }
            }
        }
    }

    readonly property Component dashboard: Component {
        KorvelPullToRefresh {
            onRefresh: root.viewModel.retry()

            Flickable {
                id: dashboardList

                contentWidth: width
                contentHeight: dashboardBody.implicitHeight + KorvelSizes.spaceXxl
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                ColumnLayout {
                    id: dashboardBody

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceSm
                    width: dashboardList.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceMd

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: root.viewModel.lifetime
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.positive
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.affiliate.headline
                        size: KorvelSizes.textHeading
                        weight: Font.Bold
                    }

                    BalanceHero {
                        Layout.fillWidth: true
                    }

                    PayoutCard {
                        Layout.fillWidth: true
                        visible: root.viewModel.tiers.length > 0
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.affiliate.earnNote
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                        wrapMode: Text.Wrap
                    }

                    ShareCard {
                        Layout.fillWidth: true
                    }

                    SectionLabel {
                        label: Tr.affiliate.howItWorksLabel
                    }

                    HowItWorks {
                        Layout.fillWidth: true
                    }

                    HistoryTabs {
                        Layout.fillWidth: true
                    }

                    KorvelCardNote {
                        objectName: "affiliate.tabBody"
                        Layout.fillWidth: true
                        text: root.viewModel.selectedTab === 0 ? Tr.affiliate.referrals.unavailable
                                                               : Tr.affiliate.activity.unavailable
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: KorvelSizes.spaceSm
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.affiliate.footer
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    // A caption: upper-cased, monospaced, muted.
    component SectionLabel: KorvelLabel {
        property string label

        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceSm
        text: label.toUpperCase()
        mono: true
        size: KorvelSizes.textCaption
        color: KorvelTheme.tokens.inkMuted
    }

    // A full-width hairline.
    component Hairline: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: KorvelTheme.tokens.hairline
    }

    // The available balance over diagonal hatching, and the withdraw button.
    component BalanceHero: Rectangle {
        id: hero

        implicitHeight: heroColumn.implicitHeight
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        Canvas {
            id: hatch

            readonly property color stroke: KorvelTheme.tokens.positive

            anchors.fill: parent
            anchors.margins: 1
            onStrokeChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.strokeStyle = Qt.rgba(stroke.r, stroke.g, stroke.b, 0.06);
                ctx.lineWidth = 1;
                ctx.beginPath();
                for (let x = 0; x < width + height; x += 7) {
                    ctx.moveTo(x, 0);
                    ctx.lineTo(x - height, height);
                }
                ctx.stroke();
            }
        }

        ColumnLayout {
            id: heroColumn

            width: parent.width
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: KorvelSizes.inset
                spacing: KorvelSizes.spaceXs

                KorvelLabel {
                    text: Tr.affiliate.hero.available.toUpperCase()
                    mono: true
                    size: KorvelSizes.textCaption
                    color: KorvelTheme.tokens.inkMuted
                }

                RowLayout {
                    spacing: KorvelSizes.spaceSm

                    KorvelLabel {
                        objectName: "affiliate.balance"
                        text: root.viewModel.balance
                        size: KorvelSizes.textHeading
                        weight: Font.Bold
                    }

                    KorvelLabel {
                        Layout.alignment: Qt.AlignBaseline
                        text: root.viewModel.currency
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                    }
                }

                KorvelLabel {
                    text: Tr.affiliate.hero.ready
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.positive
                }
            }

            Hairline {}

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: KorvelSizes.inset
                spacing: KorvelSizes.spaceSm

                KorvelBtn {
                    objectName: "affiliate.withdraw"
                    Layout.fillWidth: true
                    fullWidth: true
                    label: Tr.affiliate.hero.withdraw(root.viewModel.balance)
                    disabled: !root.viewModel.withdrawable
                    onTap: root.withdrawSheet.createObject(root).open()
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.affiliate.hero.operatorNote
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    // The commission tiers, the best rate in the header.
    component PayoutCard: KorvelCard {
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

                    Hairline {}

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

    // The referral code and link, each with its copy button, and the share button.
    component ShareCard: KorvelCard {
        padding: 0

        ColumnLayout {
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: KorvelSizes.inset

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.share.header
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    text: Tr.affiliate.share.scope
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            Hairline {}

            ShareRow {
                visible: root.viewModel.code !== ""
                label: Tr.affiliate.share.codeLabel
                value: root.viewModel.code
                copied: root.viewModel.code
                valueSize: 18
                valueWeight: Font.DemiBold
                copyName: "affiliate.copyCode"
            }

            Hairline {
                visible: root.viewModel.code !== ""
            }

            KorvelLabel {
                Layout.fillWidth: true
                Layout.margins: KorvelSizes.inset
                visible: root.viewModel.shownLink === ""
                text: Tr.affiliate.share.linkPending
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
                wrapMode: Text.Wrap
            }

            ShareRow {
                visible: root.viewModel.shownLink !== ""
                label: Tr.affiliate.share.linkLabel
                value: root.viewModel.shownLink
                copied: root.viewModel.link
                valueSize: KorvelSizes.textSmall
                valueWeight: Font.Normal
                copyName: "affiliate.copyLink"
            }

            Hairline {
                visible: root.viewModel.shownLink !== ""
            }

            KorvelBtn {
                objectName: "affiliate.share"
                Layout.fillWidth: true
                Layout.margins: KorvelSizes.inset
                visible: root.viewModel.shownLink !== ""
                fullWidth: true
                label: Tr.affiliate.share.shareButton
                onTap: root.viewModel.share()
            }
        }
    }

    // One share value: its caption over the value, and the copy button.
    component ShareRow: RowLayout {
        id: shareRow

        property string label
        property string value
        property string copied
        property real valueSize
        property int valueWeight
        property string copyName

        Layout.fillWidth: true
        Layout.margins: KorvelSizes.inset
        spacing: KorvelSizes.spaceMd

        ColumnLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceXxs

            KorvelLabel {
                text: shareRow.label.toUpperCase()
                mono: true
                size: KorvelSizes.textCaption
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: shareRow.value
                mono: true
                size: shareRow.valueSize
                weight: shareRow.valueWeight
                color: shareRow.valueSize > 16 ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkSecondary
                elide: Text.ElideRight
            }
        }

        KorvelCopyButton {
            objectName: shareRow.copyName
            value: shareRow.copied
            label: Tr.affiliate.share.copy
            copiedLabel: Tr.affiliate.share.copied
            duration: 1400
        }
    }

    // The three steps of the programme; the last one in the positive colour.
    component HowItWorks: KorvelCard {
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

                    Hairline {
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

    // The referrals and activity tabs with their counts.
    component HistoryTabs: ColumnLayout {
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
                    Accessible.role: Accessible.PageTab
                    Accessible.name: tab.modelData.label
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

        Hairline {}
    }

    readonly property Component withdrawSheet: Component {
        KorvelSheet {
            id: sheet

            readonly property ActionState action: root.viewModel.newAction(sheet)

            onClosed: destroy()

            Connections {
                target: sheet.action

                function onSucceeded() {
                    root.viewModel.announceWithdrawal();
                    sheet.close();
                }
            }

            RowLayout {
                Layout.fillWidth: true
                // Asks for the whole sheet, so the close icon sits at the trailing edge.
                Layout.preferredWidth: sheet.width

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXs

                    KorvelLabel {
                        text: Tr.affiliate.withdraw.header
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.positive
                    }

                    RowLayout {
                        spacing: KorvelSizes.spaceSm

                        KorvelLabel {
                            text: root.viewModel.balance
                            size: KorvelSizes.textHeading
                            weight: Font.Bold
                        }

                        KorvelLabel {
                            Layout.alignment: Qt.AlignBaseline
                            text: root.viewModel.currency
                            mono: true
                            size: KorvelSizes.textLabel
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }
                }

                KorvelIconButton {
                    objectName: "affiliate.withdraw.close"
                    Layout.alignment: Qt.AlignTop
                    icon: "x"
                    label: Tr.common.close
                    color: KorvelTheme.tokens.inkSecondary
                    onTap: sheet.close()
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.affiliate.withdraw.body
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                objectName: "affiliate.withdraw.error"
                Layout.fillWidth: true
                visible: sheet.action.error !== ""
                text: sheet.action.error
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "affiliate.withdraw.confirm"
                Layout.fillWidth: true
                fullWidth: true
                label: sheet.action.busy ? Tr.affiliate.withdraw.requesting : Tr.affiliate.withdraw.confirm
                disabled: sheet.action.busy
                onTap: root.viewModel.withdraw(sheet.action)
            }
        }
    }
}
