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

                KorvelCard {
                    Layout.fillWidth: true
                    padding: 0

                    KorvelRow {
                        objectName: "language.system"
                        title: Tr.settings.system
                        subtitle: root.viewModel.systemSubtitle
                        tappable: true
                        last: true
                        trailing: Check {
                            selected: root.viewModel.followsSystem
                        }
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: Spoken.phrase([Tr.settings.system, root.viewModel.systemSubtitle])
                        Accessible.description: ""
                        Accessible.checkable: true
                        Accessible.checked: root.viewModel.followsSystem
                        Accessible.onToggleAction: root.viewModel.useSystem()
                        onTap: root.viewModel.useSystem()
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

                            KorvelRow {
                                id: localeRow

                                required property int index
                                readonly property var locale: root.viewModel.locales[index]

                                objectName: "language." + localeRow.locale.tag
                                width: parent ? parent.width : 0
                                title: localeRow.locale.title
                                subtitle: localeRow.locale.subtitle
                                value: localeRow.locale.tag
                                tappable: true
                                last: index === locales.count - 1
                                trailing: Check {
                                    selected: localeRow.locale.selected
                                }
                                // One choice of several: checked on the current language, as
                                // the window's tabs are, so that its change is heard after Return.
                                Accessible.role: Accessible.CheckBox
                                Accessible.name: Spoken.phrase([localeRow.title, localeRow.subtitle, localeRow.value])
                                Accessible.description: ""
                                Accessible.checkable: true
                                Accessible.checked: localeRow.locale.selected
                                Accessible.onToggleAction: root.viewModel.choose(localeRow.locale.tag)
                                onTap: root.viewModel.choose(localeRow.locale.tag)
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
