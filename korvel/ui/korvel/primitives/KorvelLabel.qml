import QtQuick
import Korvel

// Every text of the design system. Plain text only: screens put back-end and user text in here,
// and markup in it must never render or load anything. The style is one of the two families at
// `size` pixels, with `letter` spacing as a fraction of the size (the family's default when not
// set) and, when set, a line height of `lineHeightFactor` times the size. Texts start at the
// layout's leading edge (the right in a mirrored layout), whatever script they are written in.
// The style is changed through these properties only: setting one of `font`'s members here
// replaces the whole style, and the text falls back to the default font.
Text {
    property bool mono: false
    property real size: 14
    property real letter: NaN
    property int weight: Font.Normal
    property bool italic: false
    property real lineHeightFactor: 0

    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    color: KorvelTheme.tokens.ink
    font: KorvelText.labelFont(mono, size, letter, weight, italic)
    lineHeightMode: lineHeightFactor > 0 ? Text.FixedHeight : Text.ProportionalHeight
    lineHeight: lineHeightFactor > 0 ? lineHeightFactor * size : 1
}
