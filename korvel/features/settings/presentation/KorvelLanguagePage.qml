import QtQuick
import QtQuick.Layouts
import Korvel

// Follow the system's language or pick one of the app's; the choice applies at once and the
// screen closes.
KorvelScaffold {
    id: root

    property var route
    required property KorvelLanguageViewModel viewModel

    // A new choice is said to screen readers once its language is in force, just before the
    // screen closes: the language's own name, after "System" when it follows the device.
    property string choice

    function settledChoice(): string {
        if (!root.viewModel.settled)
            return "";
        const language = root.viewModel.systemSubtitle;
        return root.viewModel.followsSystem ? Spoken.phrase([Tr.settings.system, language]) : language;
    }

    readonly property Connections choiceChange: Connections {
        target: root.viewModel

        function onChanged() {
            const choice = root.settledChoice();
            if (choice === "")
                return;
            if (root.choice !== "" && choice !== root.choice)
                Announcer.say(choice);
            root.choice = choice;
        }
    }

    Component.onCompleted: root.choice = root.settledChoice()

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "language"
            Layout.fillWidth: true
            title: Tr.settings.language
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: list
            }

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: list.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.settings.language
                    Accessible.role: Accessible.Heading
                    Accessible.name: Tr.settings.language
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                }

                // Radio buttons: the system's language and each of the app's, one group named as
                // the list; a pick retranslates the whole app, so the arrows only move.
                KorvelChoiceGroup {
                    id: languages

                    Layout.fillWidth: true
                    name: Tr.settings.languageSelection
                    followsFocus: false
                    // The system's row goes by an index of its own, after the languages'.
                    readonly property int system: root.viewModel.locales.length

                    current: {
                        const locales = root.viewModel.locales;
                        for (let i = 0; !root.viewModel.followsSystem && i < locales.length; ++i) {
                            if (locales[i].selected)
                                return i;
                        }
                        return languages.system;
                    }
                    onPicked: index => index === languages.system ? root.viewModel.useSystem()
                                                                  : root.viewModel.choose(root.viewModel.locales[index].tag)

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: KorvelSizes.spaceMd

                        KorvelCard {
                            Layout.fillWidth: true
                            padding: 0

                            LanguageRow {
                                objectName: "language.system"
                                index: languages.system
                                title: Tr.settings.system
                                subtitle: root.viewModel.systemSubtitle
                                last: true
                            }
                        }

                        KorvelSectionHeader {
                            Layout.fillWidth: true
                            // The caption keeps its own inset from the screen edges.
                            Layout.leftMargin: -KorvelSizes.spaceXl
                            Layout.rightMargin: -KorvelSizes.spaceXl
                            label: Tr.settings.languageSelection
                            Accessible.role: Accessible.Heading
                            Accessible.name: Tr.settings.languageSelection
                        }

                        KorvelCard {
                            Layout.fillWidth: true
                            padding: 0

                            Column {
                                Repeater {
                                    id: locales

                                    model: root.viewModel.locales.length

                                    LanguageRow {
                                        id: localeRow

                                        readonly property var locale: root.viewModel.locales[localeRow.index]

                                        objectName: "language." + localeRow.locale.tag
                                        width: parent ? parent.width : 0
                                        title: localeRow.locale.title
                                        subtitle: localeRow.locale.subtitle
                                        value: localeRow.locale.tag
                                        last: localeRow.index === locales.count - 1
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }


    // A language's row: its name, its own name and its tag, marked while chosen; read as one radio
    // button with all three.
    component LanguageRow: KorvelChoice {
        id: choice

        property alias title: row.title
        property alias subtitle: row.subtitle
        property alias value: row.value
        property alias last: row.last

        group: languages
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        name: Spoken.phrase([row.title, row.subtitle, row.value])

        KorvelRow {
            id: row

            anchors.fill: parent
            Accessible.ignored: true
            trailing: Check {
                selected: choice.selected
            }
        }
    }

    // The mark of the chosen row: an 18 by 18 box with the chevron when selected.
    component Check: Item {
        id: check

        property bool selected: false

        implicitWidth: 18
        implicitHeight: 18

        KorvelIcon {
            anchors.fill: parent
            visible: check.selected
            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
            size: 18
            stroke: 1.8
            color: KorvelTheme.tokens.ink
        }
    }
}
