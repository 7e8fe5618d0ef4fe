import QtQuick
import QtQuick.Layouts
import Korvel

// The purchase of one top-up: idle (price, note, buy), creating, the failure's text with
// "Try again" where a retry can help, or the success.
KorvelSheet {
    id: sheet
    title: Tr.checkout.topup.title

    property EsimTopupSheetModel model

    objectName: "esimTopup"

    // Each step the purchase moves to is said to screen readers as the sheet shows it.
    readonly property EsimSheetSteps steps: EsimSheetSteps {
        model: sheet.model
        creatingText: creating.text
        doneText: done.text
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
            // Read with the note under it: on its own, too few words for a screen reader reading
            // the sheet out, which passes such labels over.
            Accessible.role: Accessible.StaticText
            Accessible.name: Spoken.phrase([text, note.text])
            size: sheet.model.pricePending ? 16 : 22
            weight: Font.Bold
            letter: -0.02
            color: sheet.model.pricePending ? KorvelTheme.tokens.inkSecondary : KorvelTheme.tokens.accent
        }

        KorvelLabel {
            id: note

            Layout.fillWidth: true
            text: sheet.model.pricePending ? Tr.checkout.esim.pricePendingNote : Tr.checkout.topup.reviewNote
            Accessible.ignored: true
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
            foreground: KorvelTheme.tokens.background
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
            id: creating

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
            foreground: KorvelTheme.tokens.background
            label: Tr.checkout.retry
            Accessible.name: Tr.checkout.topup.retrySemantics
            onTap: sheet.model.retry()
        }

        KorvelBtn {
            objectName: "esimTopup.close"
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
        visible: sheet.model.step === EsimTopupSheetModel.Redirected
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
            label: Tr.common.done
            Accessible.name: Tr.checkout.topup.doneSemantics
            onTap: sheet.close()
        }
    }
}
