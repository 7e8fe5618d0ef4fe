import QtQuick
import QtQuick.Layouts
import Korvel

// A labelled text field on the sunken surface. `text` holds the text; `edited` reports each change
// the user makes (a page binds `text` to its source and writes the edit back there). `maxLines` above 1 makes a wrapping multi-line field that many lines tall.
// `keyboardType` takes Qt.inputMethodHints (by default plain text for one line, multi-line
// otherwise); `textInputAction` the Enter key's kind (Qt.EnterKey…), and Enter in a one-line field
// emits `accepted` (the go, search or send action). Tab reaches the field, whose border turns to
// the accent while it has the focus, and Tab and Shift+Tab leave it, a multi-line one too. The text
// always shows in clear, from the leading edge of the layout (where the caret of an empty field
// waits, by the hint). A `readOnly` field holds a text to be read and taken by its own copy control:
// it takes the focus, for a screen reader to read it, but no edit and no selection. `textSize` and
// `textWeight` style the typed text and the hint (the input size, regular, unless a screen asks
// otherwise).
Rectangle {
    id: root

    property string label
    property string text
    property string hint
    // A field without a label is named by its hint, the only text that says what goes in it.
    readonly property string spokenName: label !== "" ? label : hint
    property int keyboardType: -1
    property int textInputAction: Qt.EnterKeyDefault
    property bool autofocus: false
    property Item trailing: null
    property int maxLines: 1
    property bool readOnly: false
    property real textSize: KorvelSizes.textInput
    property int textWeight: Font.Normal

    readonly property int effectiveKeyboardType: keyboardType >= 0
        ? keyboardType : (maxLines > 1 ? Qt.ImhMultiLine : Qt.ImhNone)
    readonly property bool fieldFocused: (field.item as Item)?.activeFocus ?? false

    signal edited(string text)
    signal accepted(string text)

    // A user's edit: the page that binds `text` writes it back on `edited`, and its binding stays
    // in force, so a later change of its source (a reset) shows in the field. Only a field whose
    // text nothing writes back takes the edit itself.
    function take(typed: string) {
        if (typed === root.text)
            return;
        root.edited(typed);
        if (typed !== root.text)
            root.text = typed;
    }

    function focusField() {
        (field.item as Item)?.forceActiveFocus();
    }

    implicitWidth: 240
    implicitHeight: column.implicitHeight + 20
    color: KorvelTheme.tokens.surfaceSunken
    border.width: fieldFocused ? KorvelSizes.focusRing : 1
    border.color: fieldFocused ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline

    FontMetrics {
        id: metrics
        font: KorvelText.sansFont(root.textSize, 0, root.textWeight)
    }

    ColumnLayout {
        id: column
        x: KorvelSizes.inset
        y: 10
        width: parent.width - 2 * KorvelSizes.inset
        spacing: 0

        KorvelLabel {
            text: root.label.toUpperCase()
            mono: true
            size: KorvelSizes.textCaption
            letter: 0.14
            color: KorvelTheme.tokens.inkMuted
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            Item {
                Layout.fillWidth: true
                implicitHeight: root.maxLines * metrics.height + 6

                Loader {
                    id: field

                    // A one-line field is as tall as its line, which a letter from a fallback font
                    // with a deeper line (Arabic script) makes taller below the text: held to the
                    // field's own line height, it would scroll its text up out of the box.
                    readonly property real lines: root.maxLines * metrics.height

                    y: 3
                    width: parent.width
                    height: root.maxLines > 1 ? lines : Math.max(lines, (field.item as TextInput)?.contentHeight ?? 0)
                    sourceComponent: root.maxLines > 1 ? multiLine : singleLine
                    onLoaded: if (root.autofocus) (item as Item).forceActiveFocus()
                }

                KorvelLabel {
                    y: 3
                    width: parent.width
                    visible: root.text.length === 0
                    text: root.hint
                    // The field says it: read here as well, it would be heard twice.
                    Accessible.ignored: true
                    size: root.textSize
                    weight: root.textWeight
                    letter: 0
                    color: KorvelTheme.tokens.inkFaint
                    elide: Text.ElideRight
                }
            }

            KorvelSlot {
                Layout.leftMargin: 8
                item: root.trailing
            }
        }
    }

    Component {
        id: singleLine

        TextInput {
            id: singleLineInput

            text: root.text
            font: metrics.font
            color: root.KorvelTheme.tokens.ink
            selectionColor: root.KorvelTheme.tokens.accent
            selectedTextColor: root.KorvelTheme.tokens.onAccent
            selectByMouse: !root.readOnly
            readOnly: root.readOnly
            // The leading edge, which a mirrored layout makes the right: Qt aligns an empty field's
            // caret by the keyboard's direction, not the layout's, and lays a one-line field out
            // again only when its alignment changes, not its layout's direction; so it is aligned
            // here, by the field's direction, rather than mirrored.
            LayoutMirroring.enabled: false
            horizontalAlignment: root.LayoutMirroring.enabled ? TextInput.AlignRight : TextInput.AlignLeft
            clip: true
            activeFocusOnTab: true
            inputMethodHints: root.effectiveKeyboardType
            EnterKey.type: root.textInputAction
            // A delegate of our own is not hidden by the field: it shows only while the caret does.
            cursorDelegate: Rectangle { visible: singleLineInput.cursorVisible; width: 1.5; color: root.KorvelTheme.tokens.accent }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.spokenName
            Accessible.description: root.label !== "" ? root.hint : ""
            onTextChanged: root.take(text)
            onAccepted: root.accepted(text)
        }
    }

    Component {
        id: multiLine

        TextEdit {
            id: multiLineInput

            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: metrics.font
            // Qt Quick draws a multi-line text's lines again when their text, font or colour
            // change, not when the direction turns them the other way: the ink differs, by a shade
            // no one sees, with the direction, so that a turn draws the text where it now stands.
            color: Qt.alpha(root.KorvelTheme.tokens.ink, root.LayoutMirroring.enabled ? 0.999 : 1)
            selectionColor: root.KorvelTheme.tokens.accent
            selectedTextColor: root.KorvelTheme.tokens.onAccent
            selectByMouse: !root.readOnly
            selectByKeyboard: !root.readOnly
            readOnly: root.readOnly
            // As the one-line field, by the field's direction.
            LayoutMirroring.enabled: false
            horizontalAlignment: root.LayoutMirroring.enabled ? TextEdit.AlignRight : TextEdit.AlignLeft
            clip: true
            activeFocusOnTab: true
            // Tab and Shift+Tab go on to the next and the previous control, as from a one-line
            // field, rather than typing a tab into the text.
            Keys.onTabPressed: (multiLineInput.nextItemInFocusChain(true) ?? multiLineInput).forceActiveFocus(Qt.TabFocusReason)
            Keys.onBacktabPressed: (multiLineInput.nextItemInFocusChain(false) ?? multiLineInput).forceActiveFocus(Qt.BacktabFocusReason)
            inputMethodHints: root.effectiveKeyboardType
            EnterKey.type: root.textInputAction
            cursorDelegate: Rectangle {
                id: caret

                visible: multiLineInput.cursorVisible
                width: 1.5
                color: root.KorvelTheme.tokens.accent

                // Qt Quick places the caret as the cursor moves, not when the direction turns the
                // text: it is placed again once the turned layout stands.
                Connections {
                    target: multiLineInput
                    function onEffectiveHorizontalAlignmentChanged() {
                        placeAgain.restart();
                    }
                }
                Timer {
                    id: placeAgain
                    interval: 0
                    onTriggered: caret.x = multiLineInput.cursorRectangle.x
                }
            }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.spokenName
            Accessible.description: root.label !== "" ? root.hint : ""
            Accessible.multiLine: true
            onTextChanged: root.take(text)
        }
    }
}
