import QtQuick
import QtQuick.Layouts
import Korvel

// A labelled text field on the sunken surface. `text` holds the text; `edited` reports each change
// the user makes. `maxLines` above 1 makes a wrapping multi-line field that many lines tall.
// `keyboardType` takes Qt.inputMethodHints (by default plain text for one line, multi-line
// otherwise); `textInputAction` the Enter key's kind (Qt.EnterKey…), and Enter in a one-line field
// emits `accepted` (the go, search or send action). Tab reaches the field, whose border turns to
// the accent while it has the focus. The text always shows in clear.
Rectangle {
    id: root

    property string label
    property string text
    property string hint
    property int keyboardType: -1
    property int textInputAction: Qt.EnterKeyDefault
    property bool autofocus: false
    property Item trailing: null
    property int maxLines: 1

    readonly property int effectiveKeyboardType: keyboardType >= 0
        ? keyboardType : (maxLines > 1 ? Qt.ImhMultiLine : Qt.ImhNone)
    readonly property bool fieldFocused: (field.item as Item)?.activeFocus ?? false

    signal edited(string text)
    signal accepted(string text)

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
        font: KorvelText.sansFont(KorvelSizes.textInput, 0)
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
                    anchors.fill: parent
                    anchors.topMargin: 3
                    anchors.bottomMargin: 3
                    sourceComponent: root.maxLines > 1 ? multiLine : singleLine
                    onLoaded: if (root.autofocus) (item as Item).forceActiveFocus()
                }

                KorvelLabel {
                    y: 3
                    width: parent.width
                    visible: root.text.length === 0
                    text: root.hint
                    size: KorvelSizes.textInput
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
            text: root.text
            font: metrics.font
            color: root.KorvelTheme.tokens.ink
            selectionColor: root.KorvelTheme.tokens.accent
            selectedTextColor: root.KorvelTheme.tokens.onAccent
            selectByMouse: true
            clip: true
            activeFocusOnTab: true
            inputMethodHints: root.effectiveKeyboardType
            EnterKey.type: root.textInputAction
            cursorDelegate: Rectangle { width: 1.5; color: root.KorvelTheme.tokens.accent }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.description: root.hint
            onTextChanged: if (text !== root.text) { root.text = text; root.edited(text); }
            onAccepted: root.accepted(text)
        }
    }

    Component {
        id: multiLine

        TextEdit {
            text: root.text
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: metrics.font
            color: root.KorvelTheme.tokens.ink
            selectionColor: root.KorvelTheme.tokens.accent
            selectedTextColor: root.KorvelTheme.tokens.onAccent
            selectByMouse: true
            clip: true
            activeFocusOnTab: true
            inputMethodHints: root.effectiveKeyboardType
            EnterKey.type: root.textInputAction
            cursorDelegate: Rectangle { width: 1.5; color: root.KorvelTheme.tokens.accent }
            Accessible.role: Accessible.EditableText
            Accessible.name: root.label
            Accessible.description: root.hint
            Accessible.multiLine: true
            onTextChanged: if (text !== root.text) { root.text = text; root.edited(text); }
        }
    }
}
