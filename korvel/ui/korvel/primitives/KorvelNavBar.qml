import QtQuick
import QtQuick.Layouts
import Korvel

// The top bar: a back chevron (with `showBack`; emits `back`), the centred title and an optional
// trailing element; the side without an element keeps 40 pixels of space. Tab reaches the back
// chevron, and Enter or Space goes back.
Item {
    id: root

    property string title
    property bool showBack: false
    property Item trailing: null

    signal back()

    implicitWidth: row.implicitWidth + 16
    implicitHeight: Math.max(44, row.implicitHeight + 8)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        spacing: 0

        Item {
            id: backButton

            property Item ring: null

            // "<bar's name>.back", so a page's tests can find its back control.
            objectName: root.objectName !== "" ? root.objectName + ".back" : ""
            visible: root.showBack
            implicitWidth: 34
            implicitHeight: 34

            activeFocusOnTab: root.showBack
            Keys.onReturnPressed: root.back()
            Keys.onEnterPressed: root.back()
            Keys.onSpacePressed: root.back()
            // Every page opens with a bar: the focus mark is made the first time the chevron takes
            // the focus.
            onActiveFocusChanged: {
                if (backButton.activeFocus && !backButton.ring)
                    backButton.ring = root.ringPiece.createObject(backButton);
            }

            Accessible.role: Accessible.Button
            Accessible.name: Tr.common.back
            Accessible.focusable: true
            Accessible.onPressAction: root.back()

            KorvelIcon {
                id: backIcon

                anchors.centerIn: parent
                // Back points towards the leading edge: to the right in a mirrored layout.
                name: backIcon.LayoutMirroring.enabled ? "chevRight" : "chevLeft"
                size: 18
                color: KorvelTheme.tokens.accent
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.back()
            }
        }

        Item {
            visible: !root.showBack
            implicitWidth: 40
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: titleLabel.implicitHeight

            KorvelLabel {
                id: titleLabel
                width: parent.width
                anchors.verticalCenter: parent.verticalCenter
                visible: root.title !== ""
                horizontalAlignment: Text.AlignHCenter
                text: root.title
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
                letter: -0.01
                elide: Text.ElideRight
            }
        }

        KorvelSlot {
            item: root.trailing
        }

        Item {
            visible: root.trailing === null
            implicitWidth: 40
        }
    }

    readonly property Component ringPiece: Component {
        KorvelFocusRing {}
    }
}
