import QtQuick
import Korvel

// A one-line search field on the sunken surface: the search icon, the text with `hint` while it
// is empty, and a clear control while it is not. `edited` reports each change the user makes
// (clearing included); Enter emits `accepted`. Tab reaches the field and then the clear control.
// Pages open with one, so its pieces are placed with anchors (mirrored with the layout).
Rectangle {
    id: root

    property string text
    property string hint
    property string clearLabel: Tr.common.clear

    readonly property bool fieldFocused: field.activeFocus

    signal edited(string text)
    signal accepted(string text)

    // A user's edit: the page that binds `text` writes it back on `edited`, and its binding stays
    // in force. Only a field whose text nothing writes back takes the edit itself.
    function take(typed: string) {
        if (typed === root.text)
            return;
        root.edited(typed);
        if (typed !== root.text)
            root.text = typed;
    }

    function focusField() {
        field.forceActiveFocus();
    }

    // The clear control is made while there is text to clear, and taken out as the text empties.
    property Item clearItem: null

    function showClear() {
        const wanted = root.text.length > 0;
        if (wanted && !root.clearItem) {
            root.clearItem = root.clearControl.createObject(root);
        } else if (!wanted && root.clearItem) {
            const gone = root.clearItem;
            root.clearItem = null;
            gone.visible = false;
            gone.destroy();
        }
    }

    onTextChanged: root.showClear()
    Component.onCompleted: root.showClear()

    // The text's edges: after the search icon; before the clear control while it shows.
    readonly property real textStart: KorvelSizes.spaceMd + 16 + KorvelSizes.spaceSm
    readonly property real textEnd: KorvelSizes.spaceXs + (root.clearItem ? root.clearItem.width + KorvelSizes.spaceSm : 0)

    implicitWidth: 240
    implicitHeight: 44
    color: KorvelTheme.tokens.surfaceSunken
    border.width: fieldFocused ? KorvelSizes.focusRing : 1
    border.color: fieldFocused ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline

    KorvelIcon {
        anchors.left: parent.left
        anchors.leftMargin: KorvelSizes.spaceMd
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 16
        color: root.KorvelTheme.tokens.inkMuted
    }

    TextInput {
        id: field
        anchors.left: parent.left
        anchors.leftMargin: root.textStart
        anchors.right: parent.right
        anchors.rightMargin: root.textEnd
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        font: KorvelText.sansFont(KorvelSizes.textInput, 0)
        color: root.KorvelTheme.tokens.ink
        selectionColor: root.KorvelTheme.tokens.accent
        selectedTextColor: root.KorvelTheme.tokens.onAccent
        selectByMouse: true
        clip: true
        activeFocusOnTab: true
        EnterKey.type: Qt.EnterKeySearch
        Accessible.role: Accessible.EditableText
        Accessible.name: root.hint
        onTextChanged: root.take(text)
        onAccepted: root.accepted(text)
    }

    KorvelLabel {
        anchors.left: parent.left
        anchors.leftMargin: root.textStart
        anchors.right: parent.right
        anchors.rightMargin: root.textEnd
        anchors.verticalCenter: parent.verticalCenter
        visible: root.text.length === 0
        text: root.hint
        size: KorvelSizes.textInput
        letter: 0
        color: root.KorvelTheme.tokens.inkFaint
        elide: Text.ElideRight
    }

    readonly property Component clearControl: Component {
        Item {
            id: clear
            objectName: "searchField.clear"
            anchors.right: parent.right
            anchors.rightMargin: KorvelSizes.spaceXs
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 36
            implicitHeight: 36

            // The focus moves back to the field first: the control goes once the field is empty.
            function run() {
                field.forceActiveFocus();
                root.take("");
            }

            activeFocusOnTab: true
            Keys.onReturnPressed: run()
            Keys.onEnterPressed: run()
            Keys.onSpacePressed: run()

            Accessible.role: Accessible.Button
            Accessible.name: root.clearLabel
            Accessible.focusable: true
            Accessible.onPressAction: run()

            KorvelIcon {
                anchors.centerIn: parent
                name: "x"
                size: 14
                color: root.KorvelTheme.tokens.inkMuted
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: clear.run()
            }

            KorvelFocusRing {}
        }
    }
}
