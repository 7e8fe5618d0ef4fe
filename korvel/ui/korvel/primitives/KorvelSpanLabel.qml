import QtQuick
import Korvel

// One text made of runs that differ in colour, weight or slant, such as a headline with an
// accented word: `spans` is a list of {text, tint, weight, italic}, `tint` the name of a token
// colour (ink when not given). Being one text, it keeps the blanks between its runs and reads in
// its script's own direction, also in a mirrored layout, where separate labels would swap places.
// The runs' texts are escaped: markup in them shows as written.
KorvelLabel {
    property var spans: []

    // Read as the words the spans show, whatever their colours.
    Accessible.role: Accessible.StaticText
    Accessible.name: (spans ?? []).map(span => span.text).join("")

    textFormat: Text.RichText
    text: KorvelText.spansMarkup(spans, KorvelTheme.tokens)
}
