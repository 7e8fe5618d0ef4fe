import QtQuick
import QtQuick.Layouts
import Korvel

// The checkout of the selected plan: idle (price, note, continue), creating, the failure's
// text with "Try again" where a retry can help, or the success and the way to my eSIMs.
KorvelSheet {
    id: sheet
    title: Tr.checkout.esim.title

    property EsimCheckoutSheetModel model
    property string compatReason

    objectName: "esimCheckout"

    // Each step the purchase moves to is said to screen readers as the sheet shows it.
    readonly property EsimSheetSteps steps: EsimSheetSteps {
        model: sheet.model
        creatingText: creating.text
        doneText: done.text
    }

    KorvelLabel {
        text: Tr.checkout.esim.title
        mono: true
        size: 10
        color: KorvelTheme.tokens.inkMuted
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        KorvelLabel {
            text: sheet.model.flag
            size: 22
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: sheet.model.title
            size: 20
            weight: Font.Bold
            letter: -0.02
            elide: Text.ElideRight
        }
    }

    KorvelLabel {
        text: sheet.model.meta
        mono: true
        size: 11
        color: KorvelTheme.tokens.inkMuted
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceLg
        visible: sheet.model.step === EsimCheckoutSheetModel.Idle
        spacing: 8

        EsimCompatibilityBanner {
            objectName: "esimCheckout.compat"
            Layout.fillWidth: true
            reason: sheet.compatReason
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: priceRow.implicitHeight + 28
            color: KorvelTheme.tokens.background
            border.width: 1
            border.color: KorvelTheme.tokens.hairline
            // The total is read with the note under it: on their own, its two words are too few
            // for a screen reader reading the sheet out, which passes such labels over.
            Accessible.role: Accessible.StaticText
            Accessible.name: Spoken.phrase([Tr.checkout.total, sheet.model.price, note.text])

            RowLayout {
                id: priceRow

                anchors.fill: parent
                anchors.margins: 14

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.checkout.total
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    objectName: "esimCheckout.price"
                    text: sheet.model.price
                    size: 20
                    weight: Font.Bold
                    letter: -0.02
                }
            }
        }

        KorvelLabel {
            id: note

            Layout.fillWidth: true
            text: sheet.model.pricePending ? Tr.checkout.esim.pricePendingNote : Tr.checkout.esim.reviewNote
            Accessible.ignored: true
            size: 12
            lineHeightFactor: 1.4
            color: KorvelTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }

        KorvelBtn {
            objectName: "esimCheckout.continue"
            Layout.fillWidth: true
            Layout.topMargin: 8
            fullWidth: true
            foreground: KorvelTheme.tokens.background
            label: sheet.model.purchasable ? Tr.checkout.esim.continueToPayment
                : Tr.checkout.esim.planUnavailable
            disabled: !sheet.model.purchasable
            Accessible.name: sheet.model.purchasable
                ? Tr.checkout.esim.continueToPaymentSemantics(sheet.model.title)
                : Tr.checkout.esim.planUnavailableSemantics
            onTap: sheet.model.buy()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 20
        Layout.bottomMargin: 20
        visible: sheet.model.step === EsimCheckoutSheetModel.Creating
        spacing: 12

        KorvelSpinner {
            width: 18
            height: 18
        }

        KorvelLabel {
            id: creating

            Layout.fillWidth: true
            text: Tr.checkout.esim.creatingOrder
            size: 14
            color: KorvelTheme.tokens.inkSecondary
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceLg
        visible: sheet.model.step === EsimCheckoutSheetModel.Failed
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: failureText.implicitHeight + 28
            color: KorvelTheme.tokens.background
            border.width: 1
            border.color: KorvelTheme.tokens.hairline

            KorvelLabel {
                id: failureText

                objectName: "esimCheckout.failure"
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
            objectName: "esimCheckout.retry"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: sheet.model.retryable
            fullWidth: true
            foreground: KorvelTheme.tokens.background
            label: Tr.checkout.retry
            Accessible.name: Tr.checkout.esim.retrySemantics
            onTap: sheet.model.retry()
        }

        KorvelBtn {
            objectName: "esimCheckout.close"
            Layout.fillWidth: true
            fullWidth: true
            variant: "secondary"
            foreground: KorvelTheme.tokens.inkSecondary
            label: Tr.common.close
            onTap: sheet.close()
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceLg
        visible: sheet.model.step === EsimCheckoutSheetModel.Redirected
        spacing: 8

        KorvelCardNote {
            id: done

            Layout.fillWidth: true
            text: Tr.checkout.esim.openedInBrowser
        }

        KorvelBtn {
            Layout.fillWidth: true
            Layout.topMargin: 8
            fullWidth: true
            foreground: KorvelTheme.tokens.background
            label: Tr.checkout.esim.viewMyEsims
            Accessible.name: Tr.checkout.esim.viewMyEsimsSemantics
            onTap: {
                sheet.close()
                sheet.model.viewMine()
            }
        }

        KorvelBtn {
            Layout.fillWidth: true
            fullWidth: true
            variant: "secondary"
            foreground: KorvelTheme.tokens.inkSecondary
            label: Tr.common.done
            onTap: sheet.close()
        }
    }
}
