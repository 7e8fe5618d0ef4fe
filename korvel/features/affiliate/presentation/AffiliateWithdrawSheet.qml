import QtQuick
import QtQuick.Layouts
import Korvel

// The withdrawal of the whole balance: the amount, what happens next, any error and the
// confirmation.
KorvelSheet {
    id: sheet
    title: Tr.affiliate.withdraw.header

    required property AffiliateViewModel viewModel

    readonly property ActionState action: sheet.viewModel.newAction(sheet)

    Connections {
        target: sheet.action

        function onSucceeded() {
            sheet.viewModel.announceWithdrawal();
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
                    text: sheet.viewModel.balance
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                }

                KorvelLabel {
                    Layout.alignment: Qt.AlignBaseline
                    text: sheet.viewModel.currency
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
        onTap: sheet.viewModel.withdraw(sheet.action)
    }
}
