import QtQuick
import QtQuick.Layouts
import Korvel

// The programme's opt-in: what joining means and one button; a failure shows above it.
KorvelScaffold {
    id: root

    property var route
    required property EnrollAffiliateViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "enroll"
            Layout.fillWidth: true
            title: Tr.affiliate.enroll.title
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceLg
                width: list.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.enroll.eyebrow
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.accent
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.enroll.headline
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                    wrapMode: Text.Wrap
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.affiliate.enroll.body
                    size: KorvelSizes.textBody
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    objectName: "enroll.error"
                    Layout.fillWidth: true
                    visible: root.viewModel.action.error !== ""
                    implicitHeight: errorText.implicitHeight + 2 * KorvelSizes.spaceMd
                    color: Qt.rgba(KorvelTheme.tokens.danger.r, KorvelTheme.tokens.danger.g,
                        KorvelTheme.tokens.danger.b, 0.08)
                    border.width: 1
                    border.color: KorvelTheme.tokens.danger

                    KorvelLabel {
                        id: errorText

                        x: KorvelSizes.spaceMd
                        y: KorvelSizes.spaceMd
                        width: parent.width - 2 * KorvelSizes.spaceMd
                        text: root.viewModel.action.error
                        size: KorvelSizes.textSmall
                        color: KorvelTheme.tokens.danger
                        wrapMode: Text.Wrap
                    }
                }

                KorvelBtn {
                    objectName: "enroll.optIn"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    fullWidth: true
                    icon: "chevRight"
                    label: root.viewModel.action.busy ? Tr.affiliate.enroll.optingIn : Tr.affiliate.optIn
                    disabled: root.viewModel.action.busy
                    onTap: root.viewModel.optIn()
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
