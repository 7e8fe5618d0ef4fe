import QtQuick
import QtQuick.Layouts
import Korvel

// The first slide: the headline (styled text made by the page), the pitch and the ribbon.
ColumnLayout {
    id: root

    required property string tone
    required property string headline
    required property string spokenHeadline

    spacing: 0

    KorvelLabel {
        objectName: "welcome.hero.headline"
        Layout.fillWidth: true
        Layout.leftMargin: KorvelSizes.spaceXxl
        Layout.rightMargin: KorvelSizes.spaceXxl
        Layout.topMargin: KorvelSizes.spaceXxl
        textFormat: Text.StyledText
        size: 40
        weight: root.tone === "editorial" ? Font.Medium : Font.Bold
        letter: -0.035
        lineHeightFactor: 0.95
        wrapMode: Text.Wrap
        text: root.headline
        Accessible.role: Accessible.Heading
        Accessible.name: root.spokenHeadline
    }

    KorvelLabel {
        Layout.preferredWidth: Math.min(320, parent.width - 2 * KorvelSizes.spaceXxl)
        Layout.leftMargin: KorvelSizes.spaceXxl
        Layout.topMargin: 14
        text: KorvelThemeProvider.copy.pitch
        Accessible.role: Accessible.StaticText
        Accessible.name: KorvelThemeProvider.copy.pitch
        size: KorvelSizes.textNote
        lineHeightFactor: 1.5
        color: KorvelTheme.tokens.inkSecondary
        wrapMode: Text.Wrap
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.topMargin: 16
        Layout.bottomMargin: root.tone === "bold" ? 20 : 16

        KorvelRibbon {
            anchors.centerIn: parent
            width: 300
            height: 60
        }
    }
}
