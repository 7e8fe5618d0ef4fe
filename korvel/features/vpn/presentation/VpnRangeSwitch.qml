import QtQuick
import Korvel

// The LIVE / 24H switch over the VPN home's chart: a pill with one segment per range, the one
// shown raised, read as page tabs. `day` says whether the last day's hours show; `pick` is emitted
// with the range a tap, a key or an arrow asks for, also when it shows already.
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

    KorvelChoiceGroup {
        id: segments

        anchors.centerIn: parent
        tabs: true
        current: root.day ? 1 : 0
        onPicked: index => root.pick(index === 1)

        Row {
            anchors.fill: parent

            Segment {
                objectName: "vpnHome.range.live"
                index: 0
                name: "LIVE"
            }

            Segment {
                objectName: "vpnHome.range.day"
                index: 1
                name: "24H"
            }
        }
    }

    component Segment: KorvelChoice {
        id: segment

        group: segments
        implicitWidth: caption.implicitWidth + 16
        implicitHeight: caption.implicitHeight + 6

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: !segment.selected ? "transparent"
                                     : (KorvelTheme.tokens.dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(1, 1, 1, 0.85))
        }

        KorvelLabel {
            id: caption

            anchors.centerIn: parent
            text: segment.name
            mono: true
            size: 8
            letter: 0.18
            weight: segment.selected ? Font.DemiBold : Font.Normal
            color: segment.selected ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
        }
    }
}
