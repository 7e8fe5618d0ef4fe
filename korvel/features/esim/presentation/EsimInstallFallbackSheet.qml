import QtQuick
import QtQuick.Layouts
import Korvel

// The manual ways: the flag and title, the LPA address to copy, and the QR code or the SM-DP+
// address with the activation code; the keyboard starts on the address, or on Close without one.
KorvelSheet {
    id: sheet
    title: sheet.viewModel.sheetTitle

    required property KorvelOwnedEsimInstallViewModel viewModel

    objectName: "esimInstall.fallback"
    onClosed: destroy()

    KorvelLabel {
        Layout.alignment: Qt.AlignHCenter
        text: sheet.viewModel.sheetFlag
        size: 50
    }

    KorvelLabel {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: sheet.viewModel.sheetTitle
        size: 24
        weight: Font.Bold
        letter: -0.02
        wrapMode: Text.Wrap
    }

    KorvelLabel {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Tr.esimLive.install.permission
        size: 13
        lineHeightFactor: 1.4
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }

    // The address to take: a field that holds it for a screen reader to read as the sheet opens
    // (its first control), with its copy control beside it.
    RowLayout {
        objectName: "esimInstall.sheetLpa"
        Layout.fillWidth: true
        visible: sheet.viewModel.lpa !== ""
        spacing: KorvelSizes.spaceSm

        KorvelInput {
            objectName: "esimInstall.sheetLpa.field"
            Layout.fillWidth: true
            label: Tr.esimLive.install.lpaAddress
            text: sheet.viewModel.lpa
            readOnly: true
        }

        KorvelCopyButton {
            objectName: "esimInstall.sheetLpa.copy"
            value: sheet.viewModel.lpa
            label: Tr.esimLive.install.copy
            copiedLabel: Tr.esimLive.install.copy
            Accessible.name: Tr.esimLive.install.copyLpaSemantics
            saysCopied: false
            onCopied: SnackbarQueue.show(Tr.esimLive.install.lpaCopied)
        }
    }

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        visible: sheet.viewModel.sheetCard !== KorvelOwnedEsimInstallViewModel.ManualCode
        implicitWidth: 220 + 28
        implicitHeight: 220 + 28
        objectName: "esimInstall.sheetQr"
        // A code needs white around it, and so does the note in its place: the card keeps
        // the light set in either theme.
        KorvelTheme.tokens: KorvelThemeProvider.lightTokens
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline
        Accessible.role: Accessible.Graphic
        Accessible.name: sheet.viewModel.sheetCard === KorvelOwnedEsimInstallViewModel.QrUnavailable
            ? Tr.esimLive.install.qrUnavailable : Tr.esimLive.install.qrSemantics

        KorvelQrCode {
            x: 14
            y: 14
            width: 220
            height: 220
            margin: 10
            visible: sheet.viewModel.sheetCard === KorvelOwnedEsimInstallViewModel.LpaQr
            text: sheet.viewModel.lpa
        }

        KorvelPicture {
            objectName: "esimInstall.sheetQrPicture"
            x: 14
            y: 14
            width: 220
            height: 220
            visible: sheet.viewModel.sheetCard === KorvelOwnedEsimInstallViewModel.QrPicture
            image: sheet.viewModel.qrPicture
        }

        ColumnLayout {
            objectName: "esimInstall.qrUnavailable"
            anchors.centerIn: parent
            visible: sheet.viewModel.sheetCard === KorvelOwnedEsimInstallViewModel.QrUnavailable
            spacing: 8

            KorvelIcon {
                objectName: "esimInstall.qrUnavailable.icon"
                Layout.alignment: Qt.AlignHCenter
                name: "qr"
                size: 36
                color: KorvelTheme.tokens.inkSecondary
            }

            KorvelLabel {
                objectName: "esimInstall.qrUnavailable.label"
                Layout.alignment: Qt.AlignHCenter
                text: Tr.esimLive.install.qrUnavailable
                size: 13
                weight: Font.DemiBold
                color: KorvelTheme.tokens.inkSecondary
            }
        }
    }

    Rectangle {
        objectName: "esimInstall.manual"
        Layout.fillWidth: true
        visible: sheet.viewModel.sheetCard === KorvelOwnedEsimInstallViewModel.ManualCode
        implicitHeight: manual.implicitHeight + 28
        color: KorvelTheme.tokens.surfaceAlt
        border.width: 1
        border.color: KorvelTheme.tokens.hairline

        ColumnLayout {
            id: manual

            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8

            KorvelLabel {
                text: Tr.esimLive.install.manualInstall
                mono: true
                size: 9
                color: KorvelTheme.tokens.inkMuted
            }

            RowLayout {
                Layout.fillWidth: true

                KorvelLabel {
                    text: Tr.esimLive.install.smdp
                    mono: true
                    size: 11
                    color: KorvelTheme.tokens.inkSecondary
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: sheet.viewModel.manualAddress
                    mono: true
                    size: 11
                    elide: Text.ElideRight
                }
            }

            RowLayout {
                Layout.fillWidth: true

                KorvelLabel {
                    text: Tr.esimLive.install.activation
                    mono: true
                    size: 11
                    color: KorvelTheme.tokens.inkSecondary
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: sheet.viewModel.manualCode
                    mono: true
                    size: 11
                    elide: Text.ElideRight
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.esimLive.install.codeNotReady
                size: 12
                lineHeightFactor: 1.4
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    KorvelBtn {
        objectName: "esimInstall.sheetClose"
        Layout.fillWidth: true
        fullWidth: true
        variant: "ghost"
        label: Tr.common.close
        onTap: sheet.close()
    }
}
