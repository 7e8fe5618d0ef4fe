import QtQuick
import Korvel

// The delete button of a local node's row, made only for the rows that have one.
Item {
    id: remove

    property LocationsLine entry: null
    readonly property int index: remove.entry ? remove.entry.index : -1

    objectName: "locations.delete." + remove.index
    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: KorvelSizes.inset
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    implicitWidth: 28
    implicitHeight: 28
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: Tr.vpn.locations.removeSemantics(remove.entry ? remove.entry.title : "")
    Accessible.focusable: true
    Accessible.onPressAction: remove.entry.viewModel.remove(remove.index)
    Keys.onReturnPressed: remove.entry.viewModel.remove(remove.index)
    Keys.onEnterPressed: remove.entry.viewModel.remove(remove.index)
    Keys.onSpacePressed: remove.entry.viewModel.remove(remove.index)
    KorvelIcon {
        anchors.centerIn: parent
        name: "x"
        size: 14
        color: KorvelTheme.tokens.inkMuted
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: remove.entry.viewModel.remove(remove.index)
    }
    KorvelFocusRing {}
}
