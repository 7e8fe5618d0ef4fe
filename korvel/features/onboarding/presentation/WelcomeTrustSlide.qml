import QtQuick
import QtQuick.Layouts
import Korvel

// The second slide: the headline (styled text made by the page) and the three pillars of the tone.
ColumnLayout {
    id: root

    required property string tone
    required property string headline
    required property string spokenHeadline

    spacing: 0

    KorvelLabel {
        objectName: "welcome.trust.headline"
        Layout.fillWidth: true
        Layout.leftMargin: KorvelSizes.spaceXxl
        Layout.rightMargin: KorvelSizes.spaceXxl
        Layout.topMargin: KorvelSizes.spaceXxl
        textFormat: Text.StyledText
        size: 32
        weight: root.tone === "editorial" ? Font.Medium : Font.Bold
        letter: -0.03
        lineHeightFactor: 0.98
        wrapMode: Text.Wrap
        text: root.headline
        Accessible.role: Accessible.Heading
        Accessible.name: root.spokenHeadline
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: KorvelSizes.spaceXxl
        Layout.rightMargin: KorvelSizes.spaceXxl
        Layout.topMargin: 14
        spacing: 8

        Repeater {
            model: {
                const pillars = Tr.onboarding.welcome.pillars;
                const set = root.tone === "editorial" ? pillars.editorial
                    : (root.tone === "bold" ? pillars.bold : pillars.technical);
                return [
                    {"number": pillars.n1, "title": set.p1.title, "body": set.p1.body},
                    {"number": pillars.n2, "title": set.p2.title, "body": set.p2.body},
                    {"number": pillars.n3, "title": set.p3.title, "body": set.p3.body},
                ];
            }

            KorvelCard {
                id: pillar

                required property var modelData

                Layout.fillWidth: true
                Accessible.role: Accessible.ListItem
                Accessible.name: Tr.settings.rowSemantics(Tr.settings.rowSemantics(pillar.modelData.number,
                    pillar.modelData.title), pillar.modelData.body)

                RowLayout {
                    spacing: 12

                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 30
                        implicitHeight: 30
                        color: KorvelTheme.tokens.accent

                        KorvelLabel {
                            anchors.centerIn: parent
                            text: pillar.modelData.number
                            mono: true
                            size: KorvelSizes.textMeta
                            weight: Font.DemiBold
                            color: "white"
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: pillar.modelData.title
                            size: KorvelSizes.textNote
                            weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: pillar.modelData.body
                            size: KorvelSizes.textMeta
                            lineHeightFactor: 1.45
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }
}
