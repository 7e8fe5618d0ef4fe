import QtQuick
import QtQuick.Layouts
import Korvel

// The available balance over diagonal hatching, and the withdraw button (`withdrawRequested`).
Rectangle {
    id: hero

    required property AffiliateViewModel viewModel

    signal withdrawRequested()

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
                    text: hero.viewModel.balance
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                }

                KorvelLabel {
                    Layout.alignment: Qt.AlignBaseline
                    text: hero.viewModel.currency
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

        AffiliateHairline {}

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceSm

            KorvelBtn {
                objectName: "affiliate.withdraw"
                Layout.fillWidth: true
                fullWidth: true
                label: Tr.affiliate.hero.withdraw(hero.viewModel.balance)
                disabled: !hero.viewModel.withdrawable
                onTap: hero.withdrawRequested()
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
