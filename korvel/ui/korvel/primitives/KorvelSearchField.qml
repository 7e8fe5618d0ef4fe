import QtQuick
import Korvel

// A one-line search field on the sunken surface: the search icon, the text with `hint` while it
// is empty, and a clear control while it is not. `edited` reports each change the user makes
// (clearing included); Enter emits `accepted`. Tab reaches the field and then the clear control.
// Pages open with one, so the frame draws the surface, border, icon and hint itself and gives the
// field its font, colours, text and place; only the field and the clear control are items, each
// made when it is needed.
SearchFieldFrame {
    id: root

    mirrored: root.LayoutMirroring.enabled
    Accessible.role: Accessible.EditableText
    Accessible.name: root.hint
    Accessible.focusable: true
    Accessible.ignored: root.field !== null

    // Made the first time the field takes the focus or has text to show: pages open with an empty
    // field, which the frame draws on its own.
    fieldControl: Component {
        TextInput {
            selectByMouse: true
            clip: true
            activeFocusOnTab: true
            EnterKey.type: Qt.EnterKeySearch
            Accessible.role: Accessible.EditableText
            Accessible.name: root.hint
            onTextChanged: root.take(text)
            onAccepted: root.accepted(text)
        }
    }

    // Made while there is text to clear, and taken out as the text empties.
    clearControl: Component {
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
                root.focusField();
                root.take("");
            }

            activeFocusOnTab: true
            Keys.onReturnPressed: run()
            Keys.onEnterPressed: run()
            Keys.onSpacePressed: run()

            Accessible.role: Accessible.Button
            Accessible.name: Tr.common.clear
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
