import QtQuick
import QtQuick.Layouts
import Korvel

// One row: the icon tile, the title over the subtitle, and a control or a value with a chevron.
Item {
    id: row

    property string icon
    property string title
    property string subtitle
    property string trailingText
    property color accent: "transparent"
    property bool tappable: true
    property bool last: false
    property alias control: controlSlot.data

    signal tap()

    width: parent ? parent.width : 0
    implicitHeight: visible ? Math.max(56, rowLayout.implicitHeight + 2 * KorvelSizes.spaceMd) : 0
    activeFocusOnTab: row.tappable && row.visible
    // A screen reader hears the row as one sentence: the title, the value, then the subtitle. A row
    // holding a control is no button: its control is the object to use.
    Accessible.role: row.tappable ? Accessible.Button : Accessible.ListItem
    Accessible.name: Spoken.phrase([row.title, controlSlot.children.length === 0 ? row.trailingText : "", row.subtitle])
    Accessible.focusable: row.tappable
    Accessible.onPressAction: if (row.tappable) row.tap()
    Keys.onReturnPressed: if (row.tappable) row.tap()
    Keys.onEnterPressed: if (row.tappable) row.tap()
    Keys.onSpacePressed: if (row.tappable) row.tap()

    MouseArea {
        anchors.fill: parent
        enabled: row.tappable
        onClicked: row.tap()
    }

    RowLayout {
        id: rowLayout

        anchors.verticalCenter: parent.verticalCenter
        x: KorvelSizes.inset
        width: parent.width - 2 * KorvelSizes.inset
        spacing: KorvelSizes.spaceMd

        Rectangle {
            implicitWidth: 30
            implicitHeight: 30
            color: row.accent.a > 0 ? row.accent : KorvelTheme.tokens.surfaceAlt

            KorvelIcon {
                anchors.centerIn: parent
                name: row.icon
                size: 16
                stroke: 1.8
                color: row.accent.a > 0 ? "white" : KorvelTheme.tokens.ink
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            KorvelLabel {
                Layout.fillWidth: true
                text: row.title
                size: KorvelSizes.textBody
                weight: Font.Medium
                elide: Text.ElideRight
            }
            KorvelLabel {
                Layout.fillWidth: true
                visible: row.subtitle !== ""
                text: row.subtitle
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        // The value is shown whole ("Optimized Network", "1.1.1.1, 1.0.0.1"); the subtitle gives way.
        KorvelLabel {
            objectName: row.objectName !== "" ? row.objectName + ".value" : ""
            Layout.minimumWidth: implicitWidth
            visible: row.trailingText !== "" && controlSlot.children.length === 0
            text: row.trailingText
            mono: true
            size: KorvelSizes.textLabel
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }

        Item {
            id: controlSlot

            visible: children.length > 0
            implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
            implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
        }

        KorvelIcon {
            visible: row.tappable && controlSlot.children.length === 0
            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
            size: 14
            stroke: 1.8
            color: KorvelTheme.tokens.inkMuted
        }
    }

    Rectangle {
        visible: !row.last
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: KorvelTheme.tokens.hairline
    }

    KorvelFocusRing {}
}
