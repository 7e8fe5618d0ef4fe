import QtQuick
import Korvel

// The analyzer's waiting state: a bordered box with one centred monospaced line.
KorvelCard {
    id: root

    property string label

    padding: KorvelSizes.spaceLg
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    KorvelLabel {
        topPadding: 6
        bottomPadding: 6
        text: root.label
        mono: true
        size: KorvelSizes.textMeta
        letter: 0.18
        weight: Font.Medium
        color: KorvelTheme.tokens.inkMuted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
