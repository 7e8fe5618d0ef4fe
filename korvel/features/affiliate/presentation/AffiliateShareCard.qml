import QtQuick
import QtQuick.Layouts
import Korvel

// The referral code and link, each with its copy button, and the share button.
KorvelCard {
    id: root

    required property AffiliateViewModel viewModel

    padding: 0

    ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.inset

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.affiliate.share.header
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                text: Tr.affiliate.share.scope
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }
        }

        AffiliateHairline {}

        ShareRow {
            visible: root.viewModel.code !== ""
            label: Tr.affiliate.share.codeLabel
            value: root.viewModel.code
            copied: root.viewModel.code
            valueSize: 18
            valueWeight: Font.DemiBold
            copyName: "affiliate.copyCode"
        }

        AffiliateHairline {
            visible: root.viewModel.code !== ""
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.inset
            visible: root.viewModel.shownLink === ""
            text: Tr.affiliate.share.linkPending
            size: KorvelSizes.textSmall
            color: KorvelTheme.tokens.inkMuted
            wrapMode: Text.Wrap
        }

        ShareRow {
            visible: root.viewModel.shownLink !== ""
            label: Tr.affiliate.share.linkLabel
            value: root.viewModel.shownLink
            copied: root.viewModel.link
            valueSize: KorvelSizes.textSmall
            valueWeight: Font.Normal
            copyName: "affiliate.copyLink"
        }

        AffiliateHairline {
            visible: root.viewModel.shownLink !== ""
        }

        KorvelBtn {
            objectName: "affiliate.share"
            Layout.fillWidth: true
            Layout.margins: KorvelSizes.inset
            visible: root.viewModel.shownLink !== ""
            fullWidth: true
            label: Tr.affiliate.share.shareButton
            onTap: root.viewModel.share()
        }
    }

    // One share value: its caption over the value, and the copy button.
    component ShareRow: RowLayout {
        id: shareRow

        property string label
        property string value
        property string copied
        property real valueSize
        property int valueWeight
        property string copyName

        Layout.fillWidth: true
        Layout.margins: KorvelSizes.inset
        spacing: KorvelSizes.spaceMd

        ColumnLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceXxs

            KorvelLabel {
                text: shareRow.label.toUpperCase()
                mono: true
                size: KorvelSizes.textCaption
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: shareRow.value
                mono: true
                size: shareRow.valueSize
                weight: shareRow.valueWeight
                color: shareRow.valueSize > 16 ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkSecondary
                elide: Text.ElideRight
            }
        }

        KorvelCopyButton {
            objectName: shareRow.copyName
            value: shareRow.copied
            label: Tr.affiliate.share.copy
            copiedLabel: Tr.affiliate.share.copied
            duration: 1400
        }
    }
}
