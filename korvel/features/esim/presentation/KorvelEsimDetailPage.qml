import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// One marketplace plan before purchase: header with the coverage, the plan details, the
// carrier or validity variants, the covered countries and the buy button, which opens the
// checkout sheet (signed out: the welcome screen).
KorvelScaffold {
    id: root

    property var route
    required property KorvelEsimDetailViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "esimDetail"
            Layout.fillWidth: true
            title: Tr.esim.detail.navTitle
            showBack: true
            onBack: root.viewModel.back()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.viewModel.phase === KorvelEsimDetailViewModel.Loading

            KorvelSpinner {
                anchors.centerIn: parent
                width: 22
                height: 22
            }
        }

        ColumnLayout {
            objectName: "esimDetail.unavailable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: KorvelSizes.spaceXl
            visible: root.viewModel.phase === KorvelEsimDetailViewModel.Unavailable
            spacing: KorvelSizes.spaceLg

            KorvelCard {
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: KorvelSizes.spaceSm

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.detail.unavailableTitle
                        size: 16
                        weight: Font.Bold
                        letter: -0.02
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.esim.detail.unavailableBody
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkSecondary
                        lineHeightFactor: 1.4
                        wrapMode: Text.Wrap
                    }
                }
            }

            KorvelBtn {
                Layout.fillWidth: true
                fullWidth: true
                label: Tr.common.back
                onTap: root.viewModel.back()
            }

            Item {
                Layout.fillHeight: true
            }
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.viewModel.phase === KorvelEsimDetailViewModel.Shown
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceMd
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                width: list.width - 2 * KorvelSizes.spaceXl
                spacing: 14

                EsimCompatibilityBanner {
                    objectName: "esimDetail.compat"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    reason: root.viewModel.compatReason
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    spacing: 14

                    EsimFlag {
                        implicitWidth: 56
                        implicitHeight: 40
                        radius: 7
                        imageUrl: root.viewModel.flagUrl
                        emoji: root.viewModel.flagEmoji
                        badge: root.viewModel.flagBadge
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.title
                            size: 20
                            weight: Font.Bold
                            letter: -0.03
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: root.viewModel.coverage
                            mono: true
                            size: 10
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: specRows.implicitHeight
                    color: KorvelTheme.tokens.surface
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

                    Column {
                        id: specRows

                        width: parent.width

                        Repeater {
                            id: specRepeater

                            model: root.viewModel.details

                            Item {
                                id: specRow

                                required property int index
                                required property string label
                                required property string value
                                // The carrier row, last, with more carriers than it names: a tap
                                // anywhere on it (or Enter or Space) opens them all in a sheet.
                                readonly property bool opensCarriers: specRow.index === specRepeater.count - 1
                                    && root.viewModel.carrierMore !== ""

                                objectName: opensCarriers ? "esimDetail.carriers" : ""
                                width: specRows.width
                                implicitHeight: Math.max(specLabel.implicitHeight, specValue.implicitHeight) + 20
                                activeFocusOnTab: opensCarriers
                                Accessible.role: opensCarriers ? Accessible.Button : Accessible.NoRole
                                Accessible.name: specRow.label + " " + specRow.value + " " + root.viewModel.carrierMore
                                Keys.onReturnPressed: root.openCarriers()
                                Keys.onEnterPressed: root.openCarriers()
                                Keys.onSpacePressed: root.openCarriers()

                                KorvelLabel {
                                    id: specLabel

                                    anchors.left: parent.left
                                    anchors.leftMargin: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: specRow.label
                                    size: 13
                                    color: KorvelTheme.tokens.inkSecondary
                                }

                                RowLayout {
                                    id: specValue

                                    anchors.right: parent.right
                                    anchors.rightMargin: 14
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - specLabel.implicitWidth - 40
                                    spacing: 6

                                    KorvelLabel {
                                        Layout.fillWidth: true
                                        horizontalAlignment: Text.AlignRight
                                        text: specRow.value
                                        size: 13
                                        weight: Font.DemiBold
                                        wrapMode: specRow.opensCarriers ? Text.NoWrap : Text.Wrap
                                        maximumLineCount: specRow.opensCarriers ? 1 : 2
                                        elide: Text.ElideRight
                                    }

                                    KorvelLabel {
                                        objectName: specRow.opensCarriers ? "esimDetail.carriersMore" : ""
                                        visible: specRow.opensCarriers
                                        text: root.viewModel.carrierMore
                                        size: 13
                                        weight: Font.Bold
                                        color: KorvelTheme.tokens.accent
                                    }
                                }

                                MouseArea {
                                    anchors.fill: parent
                                    enabled: specRow.opensCarriers
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root.openCarriers()
                                }

                                KorvelFocusRing {}

                                Rectangle {
                                    visible: specRow.index < specRepeater.count - 1
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: KorvelTheme.tokens.hairline
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    visible: root.viewModel.selectorCaption !== ""
                    spacing: 8

                    KorvelLabel {
                        text: root.viewModel.selectorCaption
                        mono: true
                        size: 11
                        letter: 1.4 / 11
                        color: KorvelTheme.tokens.inkMuted
                    }

                    Repeater {
                        model: root.viewModel.variants

                        VariantOption {
                            Layout.fillWidth: true
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    KorvelLabel {
                        text: root.viewModel.coveredCaption
                        mono: true
                        size: 9
                        color: KorvelTheme.tokens.inkMuted
                    }

                    Flow {
                        Layout.fillWidth: true
                        spacing: 6

                        Repeater {
                            model: root.viewModel.countryChips

                            CountryChip {}
                        }

                        KorvelBtn {
                            objectName: "esimDetail.countriesMore"
                            visible: root.viewModel.countriesMore !== ""
                            label: root.viewModel.countriesMore
                            variant: "outline"
                            size: "sm"
                            onTap: (root.countriesSheet.createObject(root) as T.Popup).open()
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: 10
            visible: root.viewModel.phase === KorvelEsimDetailViewModel.Shown
            spacing: 8

            KorvelBtn {
                objectName: "esimDetail.buy"
                Layout.fillWidth: true
                fullWidth: true
                label: root.viewModel.buyLabel
                onTap: {
                    const model = root.viewModel.buy()
                    if (model)
                        root.checkoutSheet.createObject(root, {"model": model}).open()
                }
            }

            KorvelLabel {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.esim.detail.installFootnote
                mono: true
                size: 9
                color: KorvelTheme.tokens.inkMuted
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    function openCarriers() {
        (root.carriersSheet.createObject(root) as T.Popup).open();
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
            color: KorvelTheme.tokens.inkSecondary
        }
    }

    // One variant: radio mark, its carriers (and days), its price; a tap selects it.
    component VariantOption: Item {
        id: option

        required property string optionId
        required property string text
        required property string price
        required property bool selected

        objectName: "esimDetail.variant." + optionId
        implicitHeight: optionRow.implicitHeight + 24
        activeFocusOnTab: true
        Keys.onReturnPressed: root.viewModel.selectVariant(option.optionId)
        Keys.onEnterPressed: root.viewModel.selectVariant(option.optionId)
        Keys.onSpacePressed: root.viewModel.selectVariant(option.optionId)
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checked: selected

        Rectangle {
            anchors.fill: parent
            color: KorvelTheme.tokens.surface
            border.width: option.selected ? 2 : 1
            border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        }

        RowLayout {
            id: optionRow

            anchors.fill: parent
            anchors.margins: 12
            spacing: 10

            Rectangle {
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: "transparent"
                border.width: 2
                border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

                Rectangle {
                    anchors.centerIn: parent
                    visible: option.selected
                    width: 8
                    height: 8
                    radius: 4
                    color: KorvelTheme.tokens.accent
                }
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: option.text
                size: 14
                weight: option.selected ? Font.Bold : Font.Medium
                elide: Text.ElideRight
            }

            KorvelLabel {
                text: option.price
                size: 15
                weight: Font.Bold
                color: KorvelTheme.tokens.accent
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.viewModel.selectVariant(option.optionId)
        }

        KorvelFocusRing {}
    }

    readonly property Component carriersSheet: Component {
        KorvelSheet {
            objectName: "esimDetail.carriersSheet"
            onClosed: destroy()

            KorvelLabel {
                text: Tr.esim.detail.carriersCount(root.viewModel.carriers.length)
                mono: true
                size: 10
                color: KorvelTheme.tokens.inkMuted
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: root.viewModel.carriers

                    CountryChip {}
                }
            }
        }
    }

    readonly property Component countriesSheet: Component {
        KorvelSheet {
            objectName: "esimDetail.countriesSheet"
            onClosed: destroy()

            KorvelLabel {
                text: root.viewModel.coveredCaption
                mono: true
                size: 10
                color: KorvelTheme.tokens.inkMuted
            }

            Flow {
                Layout.fillWidth: true
                spacing: 6

                Repeater {
                    model: root.viewModel.allCountryChips

                    CountryChip {}
                }
            }
        }
    }

    // The checkout of the selected plan: idle (price, note, continue), creating, the failure's
    // text with "Try again" where a retry can help, or the success and the way to my eSIMs.
    readonly property Component checkoutSheet: Component {
        KorvelSheet {
            id: sheet

            property EsimCheckoutSheetModel model

            objectName: "esimCheckout"
            onClosed: {
                // The sheet goes before its model: its bindings read the model until they are gone.
                const model = sheet.model;
                sheet.destroy();
                root.viewModel.releaseCheckout(model);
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
                    reason: root.viewModel.compatReason
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: priceRow.implicitHeight + 28
                    color: KorvelTheme.tokens.background
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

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
                    Layout.fillWidth: true
                    text: sheet.model.pricePending ? Tr.checkout.esim.pricePendingNote : Tr.checkout.esim.reviewNote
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
                    label: Tr.checkout.retry
                    Accessible.name: Tr.checkout.esim.retrySemantics
                    onTap: sheet.model.retry()
                }

                KorvelBtn {
                    objectName: "esimCheckout.close"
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
                visible: sheet.model.step === EsimCheckoutSheetModel.Redirected
                spacing: 8

                KorvelCardNote {
                    Layout.fillWidth: true
                    text: Tr.checkout.esim.openedInBrowser
                }

                KorvelBtn {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    fullWidth: true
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
                    label: Tr.common.done
                    onTap: sheet.close()
                }
            }
        }
    }
}
