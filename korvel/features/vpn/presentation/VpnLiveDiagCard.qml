import QtQuick
import QtQuick.Layouts
import Korvel

// The developer card of live tunnel checks: the connectivity probe, the public address, the
// packet counters and the reconnect counter (a tap on its row sets it back to 0).
KorvelCard {
    id: card

    property VpnLiveDiagCardModel model

    radius: 12

    ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true

            KorvelLabel {
                Layout.fillWidth: true
                text: "LIVE DIAG"
                mono: true
                size: 10
                color: KorvelTheme.tokens.inkMuted
            }

            KorvelLabel {
                objectName: "liveDiag.state"
                text: card.model && card.model.connected ? "🟢 CONNECTED" : "🔴 OFFLINE"
                mono: true
                size: 10
                color: card.model && card.model.connected ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
            }
        }

        DiagRow {
            objectName: "liveDiag.probe"
            label: "📶 vpn probe"
            value: card.model ? card.model.probeText : ""
            valueColor: value === "FAIL" ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
        }

        DiagRow {
            objectName: "liveDiag.publicIp"
            label: "🌐 public IP"
            value: card.model ? card.model.publicIp : ""
        }

        DiagRow {
            label: "📦 hev packets"
            value: card.model ? card.model.packets : ""
        }

        DiagRow {
            id: reconnects

            objectName: "liveDiag.reconnect"
            label: "🔁 reconnect (tap to reset)"
            value: card.model ? String(card.model.reconnectCount) : ""
            valueColor: card.model && card.model.reconnectCount >= 1 ? KorvelTheme.tokens.accent
                                                                    : KorvelTheme.tokens.ink
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: reconnects.label + " " + reconnects.value
            Accessible.onPressAction: card.model.resetReconnects()
            Keys.onSpacePressed: card.model.resetReconnects()
            Keys.onReturnPressed: card.model.resetReconnects()

            MouseArea {
                anchors.fill: parent
                onClicked: card.model.resetReconnects()
            }

            KorvelFocusRing {}
        }
    }

    component DiagRow: Item {
        id: row

        property string label
        property string value
        property color valueColor: KorvelTheme.tokens.ink

        Layout.fillWidth: true
        implicitHeight: Math.max(labelText.implicitHeight, valueText.implicitHeight)

        KorvelLabel {
            id: labelText

            anchors.left: parent.left
            anchors.right: valueText.left
            anchors.rightMargin: KorvelSizes.spaceSm
            text: row.label
            mono: true
            size: 11
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }

        KorvelLabel {
            id: valueText

            anchors.right: parent.right
            text: row.value
            mono: true
            size: 11
            color: row.valueColor
        }
    }
}
