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
            // A box of the link's own size, a little wider at its outer end so that the letters end
            // where the page's column does.
            trailing: Item {
                implicitWidth: terms.implicitWidth + KorvelSizes.spaceXs
                implicitHeight: terms.implicitHeight

                KorvelTextButton {
                    id: terms

                    objectName: "affiliate.terms"
                    anchors.left: parent.left
                    label: Tr.affiliate.terms
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.1
                    weight: Font.Normal
                    color: KorvelTheme.tokens.inkMuted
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

                    AffiliateBalanceHero {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                        onWithdrawRequested: root.withdrawSheet.createObject(root).open()
                    }

                    AffiliatePayoutCard {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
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

                    AffiliateShareCard {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
                    }

                    SectionLabel {
                        label: Tr.affiliate.howItWorksLabel
                    }

                    AffiliateHowItWorks {
                        Layout.fillWidth: true
                    }

                    AffiliateHistoryTabs {
                        Layout.fillWidth: true
                        viewModel: root.viewModel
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

    readonly property Component withdrawSheet: Component {
        AffiliateWithdrawSheet {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }
}
