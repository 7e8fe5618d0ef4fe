import QtQuick
import QtQuick.Layouts
import Korvel

// One owned eSIM: flag, title, tag, then its usage or its state, and its phone number.
EsimTappable {
    id: card

    required property string iccid
    required property string title
    required property bool dataPhone
    required property string subLine
    required property bool showUsage
    required property string activation
    required property string usageLine
    required property string percentLeft
    required property real fraction
    required property string usageSemantics
    required property string phone
    required property url flagUrl
    required property string flagEmoji
    required property string flagBadge

    objectName: "esim.owned." + iccid
    implicitHeight: cardBody.implicitHeight + 2 * KorvelSizes.inset
    // A button hides what is inside it from screen readers: its name says the whole card.
    Accessible.name: Spoken.phrase([title, tag.label, subLine,
        showUsage ? Spoken.phrase([Tr.esim.list.usageBarSemantics, usageSemantics]) : activation,
        phone !== "" ? Tr.esim.list.phoneLabel + " " + phone : ""])

    Rectangle {
        anchors.fill: parent
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline
    }

    ColumnLayout {
        id: cardBody

        x: KorvelSizes.inset
        y: KorvelSizes.inset
        width: card.width - 2 * KorvelSizes.inset
        spacing: KorvelSizes.spaceSm

        RowLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceMd

            EsimFlag {
                implicitWidth: 44
                implicitHeight: 32
                imageUrl: card.flagUrl
                emoji: card.flagEmoji
                badge: card.flagBadge
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: card.title
                size: KorvelSizes.textTitle
                weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            KorvelChip {
                id: tag

                label: card.dataPhone ? Tr.esim.list.tagDataPhone : Tr.esim.list.tagData
                color: KorvelTheme.tokens.positive
            }

            KorvelIcon {
                name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                size: 16
                color: KorvelTheme.tokens.inkMuted
            }
        }

        KorvelLabel {
            Layout.fillWidth: true
            visible: card.subLine !== ""
            text: card.subLine
            mono: true
            size: KorvelSizes.textLabel
            color: KorvelTheme.tokens.inkSecondary
            elide: Text.ElideRight
        }

        KorvelLabel {
            Layout.fillWidth: true
            visible: !card.showUsage
            text: card.activation
            size: KorvelSizes.textSmall
            color: KorvelTheme.tokens.inkMuted
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.showUsage

            KorvelLabel {
                Layout.fillWidth: true
                text: card.usageLine
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkSecondary
            }

            KorvelLabel {
                text: card.percentLeft
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkSecondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: card.showUsage
            implicitHeight: 6
            color: KorvelTheme.tokens.hairline
            Accessible.role: Accessible.ProgressBar
            Accessible.name: Tr.esim.list.usageBarSemantics
            Accessible.description: card.usageSemantics

            Rectangle {
                anchors.left: parent.left
                width: parent.width * card.fraction
                height: parent.height
                color: KorvelTheme.tokens.accent
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.phone !== ""

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.esim.list.phoneLabel
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                text: card.phone
                mono: true
                size: KorvelSizes.textLabel
            }
        }
    }
}
