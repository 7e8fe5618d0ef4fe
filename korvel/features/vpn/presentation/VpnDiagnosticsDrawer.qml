import QtQuick
import QtQuick.Layouts
import Korvel

// The developer drawer under the home headline: four cells (ping, egress latency, uptime and the
// native memory cell) over seven rows about the tunnel.
KorvelCard {
    id: drawer

    property VpnDiagnosticsDrawerModel model

    ColumnLayout {
        spacing: 10

        // The grid's 1-pixel gaps show the hairline behind the cells.
        Rectangle {
            objectName: "drawer.grid"
            Layout.fillWidth: true
            implicitHeight: grid.implicitHeight
            color: KorvelTheme.tokens.hairline

            GridLayout {
                id: grid

                anchors.fill: parent
                columns: 2
                columnSpacing: 1
                rowSpacing: 1

                DiagCell {
                    objectName: "drawer.ping"
                    label: drawer.model ? drawer.model.pingLabel : ""
                    value: drawer.model ? drawer.model.ping : ""
                    unit: Tr.vpn.home.diag.unitMs
                    valueColor: KorvelTheme.tokens.positive
                    live: true
                }

                DiagCell {
                    objectName: "drawer.egress"
                    label: drawer.model ? drawer.model.egressLabel : ""
                    value: drawer.model ? drawer.model.egressLatency : ""
                    unit: Tr.vpn.home.diag.unitMs
                    valueColor: KorvelTheme.tokens.accent
                }

                DiagCell {
                    objectName: "drawer.uptime"
                    label: Tr.vpn.home.diag.uptimeLabel
                    value: drawer.model ? drawer.model.uptime : ""
                    unit: Tr.vpn.home.diag.unitSession
                }

                DiagCell {
                    objectName: "drawer.rss"
                    label: "NE RSS"
                    value: "—"
                    unit: "MB"
                    tappable: true
                    onPicked: drawer.model.clearNativeLog()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            DiagKV { label: Tr.vpn.home.diag.cipherKey; value: Tr.vpn.home.diag.cipherValue }
            DiagKV { label: Tr.vpn.home.diag.handshakeKey; value: Tr.vpn.home.diag.handshakeValue }
            DiagKV { label: "NE rekey"; value: drawer.model ? drawer.model.rekey : "" }
            DiagKV { label: Tr.vpn.home.diag.mtuJitterKey; value: drawer.model ? drawer.model.mtuJitter : "" }
            DiagKV { label: Tr.vpn.home.diag.dnsKey; value: Tr.vpn.home.diag.dnsValue }
            DiagKV { label: Tr.vpn.home.diag.killSwitchKey; value: Tr.vpn.home.diag.killSwitchValue }
            DiagKV { label: Tr.vpn.home.diag.ipv6Key; value: Tr.vpn.home.diag.ipv6Value; last: true }
        }
    }

    component DiagCell: Rectangle {
        id: cell

        property string label
        property string value
        property string unit
        property color valueColor: KorvelTheme.tokens.ink
        property bool live: false
        property bool tappable: false

        signal picked()

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        implicitHeight: cellColumn.implicitHeight + 2 * KorvelSizes.spaceSm
        color: KorvelTheme.tokens.surface
        activeFocusOnTab: cell.tappable
        // A cell that does something is a button of its own, saying all it shows; the others
        // leave their texts to be read one by one.
        Accessible.ignored: !cell.tappable
        Accessible.role: Accessible.Button
        Accessible.name: cell.tappable ? cell.label + " " + cell.value + " " + cell.unit : ""
        Accessible.onPressAction: cell.picked()
        Keys.onSpacePressed: cell.picked()
        Keys.onReturnPressed: cell.picked()

        ColumnLayout {
            id: cellColumn

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.margins: KorvelSizes.spaceSm
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 5

                Rectangle {
                    visible: cell.live
                    implicitWidth: 5
                    implicitHeight: 5
                    radius: 2.5
                    color: KorvelTheme.tokens.positive
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: cell.label
                    mono: true
                    size: 9
                    letter: 0.14
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    visible: cell.tappable
                    text: "↻"
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            // The blank between value and unit is the row's spacing, so it stays between them
            // in a mirrored layout too.
            Row {
                spacing: KorvelSizes.spaceXs

                KorvelLabel {
                    id: cellValue

                    text: cell.value
                    mono: true
                    size: 20
                    weight: Font.Medium
                    letter: -0.01
                    color: cell.valueColor
                }

                KorvelLabel {
                    anchors.baseline: cellValue.baseline
                    text: cell.unit
                    mono: true
                    size: 10
                    letter: 0.1
                    color: KorvelTheme.tokens.inkMuted
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            enabled: cell.tappable
            onClicked: cell.picked()
        }

        KorvelFocusRing {}
    }

    component DiagKV: Item {
        id: kv

        property string label
        property string value
        property bool last: false

        Layout.fillWidth: true
        implicitHeight: kvValue.implicitHeight + 10

        KorvelLabel {
            anchors.left: parent.left
            anchors.baseline: kvValue.baseline
            text: kv.label.toUpperCase()
            mono: true
            size: 9
            letter: 0.14
            color: KorvelTheme.tokens.inkMuted
        }

        KorvelLabel {
            id: kvValue

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width * 0.65)
            horizontalAlignment: Text.AlignRight
            text: kv.value
            mono: true
            size: 11
            letter: 0.04
            color: KorvelTheme.tokens.ink
            elide: Text.ElideRight
        }

        Rectangle {
            visible: !kv.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }
}
