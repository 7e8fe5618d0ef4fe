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
            // The bar draws its title: the bar itself says it, as the page's heading.
            Accessible.role: Accessible.Heading
            Accessible.name: title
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

            KorvelKeepFocusInView {
                flickable: list
            }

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
                                // One object says the fact and its value; the carrier row is a
                                // button that hides its texts, so its name carries them too.
                                Accessible.role: opensCarriers ? Accessible.Button : Accessible.StaticText
                                Accessible.name: Spoken.phrase([specRow.label, specRow.value,
                                    opensCarriers ? root.viewModel.carrierMore : ""])
                                Accessible.focusable: opensCarriers
                                Accessible.onPressAction: if (opensCarriers) root.openCarriers()
                                Keys.onReturnPressed: root.openCarriers()
                                Keys.onEnterPressed: root.openCarriers()
                                Keys.onSpacePressed: root.openCarriers()

                                KorvelLabel {
                                    id: specLabel

                                    Accessible.ignored: true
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
                                        Accessible.ignored: true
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

                    // Radio buttons named by the caption over them.
                    KorvelChoiceGroup {
                        id: variantGroup

                        Layout.fillWidth: true
                        name: root.viewModel.selectorCaption
                        current: root.viewModel.selectedVariant
                        onPicked: index => root.viewModel.selectVariant(variantGroup.member(index).optionId)

                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 8

                            Repeater {
                                model: root.viewModel.variants

                                EsimVariantOption {
                                    group: variantGroup
                                    Layout.fillWidth: true
                                }
                            }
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

                            EsimCountryChip {}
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

    readonly property Component carriersSheet: Component {
        KorvelSheet {
            objectName: "esimDetail.carriersSheet"
            title: Tr.esim.detail.carriersCount(root.viewModel.carriers.length)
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

                    EsimCountryChip {}
                }
            }
        }
    }

    readonly property Component countriesSheet: Component {
        KorvelSheet {
            objectName: "esimDetail.countriesSheet"
            title: root.viewModel.coveredCaption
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

                    EsimCountryChip {}
                }
            }
        }
    }

    readonly property Component checkoutSheet: Component {
        EsimCheckoutSheet {
            id: sheet

            compatReason: root.viewModel.compatReason
            onClosed: {
                // The sheet goes before its model: its bindings read the model until they are gone.
                const model = sheet.model;
                sheet.destroy();
                root.viewModel.releaseCheckout(model);
            }
        }
    }
}
