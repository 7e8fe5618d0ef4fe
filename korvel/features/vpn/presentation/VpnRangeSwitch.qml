import QtQuick
import Korvel

// The LIVE / 24H switch over the VPN home's chart: a pill with one segment per range, the one
// shown raised. `day` says whether the last day's hours show; `pick` is emitted with the range a
// tap, Enter or Space asks for, also when it shows already.
Rectangle {
    id: root

    property bool day: false

    signal pick(bool day)

    implicitWidth: segments.implicitWidth + 4
    implicitHeight: segments.implicitHeight + 4
    radius: height / 2
    color: KorvelTheme.tokens.dark ? Qt.rgba(1, 1, 1, 0.06)
                                   : Qt.rgba(KorvelTheme.tokens.ink.r, KorvelTheme.tokens.ink.g,
                                             KorvelTheme.tokens.ink.b, 0.05)

    Row {
        id: segments

        anchors.centerIn: parent

        Segment {
            objectName: "vpnHome.range.live"
            label: "LIVE"
            selected: !root.day
            onPicked: root.pick(false)
        }

        Segment {
            objectName: "vpnHome.range.day"
            label: "24H"
            selected: root.day
            onPicked: root.pick(true)
        }
    }

    component Segment: Rectangle {
        id: segment

        property string label
        property bool selected: false

        signal picked()

        implicitWidth: caption.implicitWidth + 16
        implicitHeight: caption.implicitHeight + 6
        radius: height / 2
        activeFocusOnTab: true
        color: !segment.selected ? "transparent"
                                 : (KorvelTheme.tokens.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 0.85))
        Keys.onSpacePressed: segment.picked()
        Keys.onReturnPressed: segment.picked()

        // A button with its selected state, read as a check box checked while its range shows, as
        // the window's tabs are: Orca says a check box's state as the focus lands and its change
        // after any key, Return as well as Space.
        Accessible.role: Accessible.CheckBox
        Accessible.name: segment.label
        Accessible.focusable: true
        Accessible.checkable: true
        Accessible.checked: segment.selected
        Accessible.onPressAction: segment.picked()
        Accessible.onToggleAction: segment.picked()

        KorvelLabel {
            id: caption

            anchors.centerIn: parent
            text: segment.label
            mono: true
            size: 8
            letter: 0.18
            weight: segment.selected ? Font.DemiBold : Font.Normal
            color: segment.selected ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
        }

        MouseArea {
            anchors.fill: parent
            onClicked: segment.picked()
        }

        KorvelFocusRing {}
    }
}
