import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// Installing an owned eSIM: its country, the activation QR code and the LPA address with a copy
// action, and "Confirm install", which hands the LPA link to the system; when nothing opens it,
// a sheet shows the manual ways (QR code, or SM-DP+ address and activation code).
KorvelScaffold {
    id: root

    property var route
    required property KorvelOwnedEsimInstallViewModel viewModel

    ColumnLayout {
        spacing: 0

        Connections {
            target: root.viewModel
            function onInstallFallbackNotice() {
                SnackbarQueue.show("Could not open iOS eSIM setup. Use the QR or LPA below.")
            }
            function onFallbackSheetRequested() {
                (root.fallbackSheet.createObject(root) as T.Popup).open()
            }
        }

        KorvelNavBar {
            objectName: "esimInstall"
            Layout.fillWidth: true
            title: Tr.esimLive.install.navTitle
            // The bar draws its title: the bar itself says it, as the page's heading.
            Accessible.role: Accessible.Heading
            Accessible.name: title
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + 24
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: list.width - 2 * KorvelSizes.spaceXl
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    visible: root.viewModel.loading
                    implicitHeight: 160
                    color: KorvelTheme.tokens.surface
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

                    KorvelSpinner {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                    }
                }

                KorvelCard {
                    objectName: "esimInstall.notice"
                    Layout.fillWidth: true
                    visible: root.viewModel.noticeTitle !== ""

                    ColumnLayout {
                        spacing: 6

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.noticeTitle
                            size: 15
                            weight: Font.Bold
                            letter: -0.02
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.noticeMessage
                            size: 13
                            lineHeightFactor: 1.4
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }

                        KorvelBtn {
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            fullWidth: true
                            variant: "outline"
                            label: Tr.esimLive.notices.backToMyEsims
                            onTap: root.viewModel.back()
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.viewModel.loaded
                    spacing: 0

                    KorvelLabel {
                        Layout.topMargin: 48
                        text: root.viewModel.countryCode !== "" ? root.viewModel.countryCode : Tr.esimLive.esim
                        size: 64
                        weight: Font.Bold
                        letter: -0.02
                        lineHeightFactor: 1.0
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        text: root.viewModel.title
                        size: 24
                        weight: Font.Bold
                        letter: -0.02
                        lineHeightFactor: 1.1
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        text: Tr.esimLive.install.permission
                        size: 13
                        lineHeightFactor: 1.45
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 24
                        visible: root.viewModel.lpa !== "" || root.viewModel.qrPictureShown
                        implicitWidth: 200 + 28
                        implicitHeight: 200 + 28
                        color: "white"
                        border.width: 1
                        border.color: KorvelTheme.tokens.hairline
                        Accessible.role: Accessible.Graphic
                        Accessible.name: Tr.esimLive.install.qrSemantics

                        KorvelQrCode {
                            objectName: "esimInstall.qr"
                            x: 14
                            y: 14
                            width: 200
                            height: 200
                            margin: 10
                            visible: root.viewModel.lpa !== ""
                            text: root.viewModel.lpa
                        }

                        KorvelPicture {
                            objectName: "esimInstall.qrPicture"
                            x: 14
                            y: 14
                            width: 200
                            height: 200
                            visible: root.viewModel.qrPictureShown
                            image: root.viewModel.qrPicture
                        }
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        visible: root.viewModel.lpa !== ""

                        ColumnLayout {
                            spacing: 6

                            RowLayout {
                                Layout.fillWidth: true

                                KorvelLabel {
                                    Layout.fillWidth: true
                                    text: Tr.esimLive.install.lpaAddress
                                    mono: true
                                    size: 10
                                    color: KorvelTheme.tokens.inkMuted
                                }

                                KorvelCopyButton {
                                    objectName: "esimInstall.copy"
                                    accent: true
                                    value: root.viewModel.lpa
                                    label: Tr.esimLive.install.copy
                                    copiedLabel: Tr.esimLive.install.copy
                                    Accessible.name: Tr.esimLive.install.copyLpaSemantics
                                    saysCopied: false
                                    onCopied: SnackbarQueue.show(Tr.esimLive.install.lpaCopied)
                                }
                            }

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: root.viewModel.lpa
                                mono: true
                                size: 12
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.spaceXl
            visible: root.viewModel.loaded
            spacing: 8

            KorvelBtn {
                objectName: "esimInstall.confirm"
                Layout.fillWidth: true
                fullWidth: true
                label: Tr.esimLive.install.confirm
                onTap: root.viewModel.confirm()
            }

            KorvelBtn {
                Layout.fillWidth: true
                fullWidth: true
                variant: "secondary"
                label: Tr.common.cancel
                onTap: root.viewModel.back()
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // The manual ways: the flag and title, the LPA address, and the QR code or the SM-DP+ address
    // with the activation code.
    readonly property Component fallbackSheet: Component {
        EsimInstallFallbackSheet {
            viewModel: root.viewModel
        }
    }
}
