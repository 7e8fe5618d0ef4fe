import QtQuick
import QtQuick.Layouts
import Korvel

// The developer VPN log: its title with the line count, COPY and CLEAR, and the lines, oldest
// first, opened at the newest.
KorvelCard {
    id: panel

    property VpnLogPanelModel model

    radius: 12

    ColumnLayout {
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                objectName: "vpnLog.title"
                Layout.fillWidth: true
                text: panel.model ? panel.model.title : ""
                mono: true
                size: 10
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }

            LogAction {
                objectName: "vpnLog.copy"
                label: "COPY"
                color: KorvelTheme.tokens.live
                onPicked: panel.model.copy()
            }

            LogAction {
                objectName: "vpnLog.clear"
                label: "CLEAR"
                color: KorvelTheme.tokens.inkMuted
                onPicked: panel.model.clear()
            }
        }

        ListView {
            id: lines

            objectName: "vpnLog.lines"
            Layout.fillWidth: true
            Layout.preferredHeight: panel.model && panel.model.fixedHeight
                                    ? panel.model.maxListHeight
                                    : Math.min(contentHeight, panel.model ? panel.model.maxListHeight : 0)
            visible: count > 0
            clip: true
            model: panel.model ? panel.model.lines : []
            onCountChanged: positionViewAtEnd()

            delegate: KorvelLabel {
                required property var modelData

                width: ListView.view.width
                text: modelData.text
                mono: true
                size: 10
                color: modelData.alert ? KorvelTheme.tokens.danger : KorvelTheme.tokens.inkMuted
                wrapMode: Text.WrapAnywhere
            }
        }

        KorvelLabel {
            Layout.fillWidth: true
            visible: lines.count === 0
            text: "— (connect to start the native log)"
            mono: true
            size: 10
            color: KorvelTheme.tokens.inkMuted
        }
    }

    component LogAction: KorvelLabel {
        id: action

        property string label

        signal picked()

        text: action.label
        mono: true
        size: 10
        weight: Font.DemiBold
        activeFocusOnTab: true
        Keys.onSpacePressed: action.picked()
        Keys.onReturnPressed: action.picked()

        MouseArea {
            anchors.fill: parent
            onClicked: action.picked()
        }

        KorvelFocusRing {}
    }
}
