import QtQuick
import QtQuick.Layouts
import Korvel

// A label in a fixed 92-pixel column, the value on one line and its COPY action.
RowLayout {
    id: tokenRow

    property string label
    property string value
    property bool present: false
    signal copy()

    Layout.fillWidth: true
    spacing: KorvelSizes.spaceSm

    // Tight letters, so the longest label ("refresh_token") fits its column whole.
    KorvelLabel {
        objectName: "diagnostics.row." + tokenRow.label
        Layout.preferredWidth: 92
        Layout.maximumWidth: 92
        text: tokenRow.label
        mono: true
        size: KorvelSizes.textLabel
        letter: 0.04
        color: KorvelTheme.tokens.inkMuted
        elide: Text.ElideRight
    }
    KorvelLabel {
        Layout.fillWidth: true
        text: tokenRow.value
        mono: true
        size: KorvelSizes.textMeta
        color: tokenRow.present ? KorvelTheme.tokens.ink : KorvelTheme.tokens.inkMuted
        elide: Text.ElideRight
    }
    VpnDiagAction {
        Layout.fillWidth: false
        label: "COPY"
        color: tokenRow.present ? KorvelTheme.tokens.live : KorvelTheme.tokens.inkMuted
        enabled: tokenRow.present
        onTap: if (tokenRow.present) tokenRow.copy()
    }
}
