import QtQuick
import QtQuick.Layouts
import Korvel

// Adding a login: site, user name and a generated password (a new one on request), saved sealed;
// the agent box only shows its switches off.
KorvelScaffold {
    id: root

    property var route
    required property KorvelVaultAddViewModel viewModel

    readonly property ActionState saving: ActionState {}

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "vaultAdd"
            Layout.fillWidth: true
            title: Tr.vault.add.title
            showBack: true
            onBack: root.viewModel.back()
            trailing: Item {
                id: save

                objectName: "vaultAdd.save"
                implicitWidth: saveLabel.implicitWidth + 2 * KorvelSizes.spaceSm
                implicitHeight: 40

                function run() {
                    if (!root.saving.busy)
                        root.viewModel.save(root.saving);
                }

                activeFocusOnTab: !root.saving.busy
                Keys.onReturnPressed: save.run()
                Keys.onEnterPressed: save.run()
                Keys.onSpacePressed: save.run()

                Accessible.role: Accessible.Button
                Accessible.name: Tr.common.save
                Accessible.focusable: !root.saving.busy
                Accessible.onPressAction: save.run()

                KorvelLabel {
                    id: saveLabel

                    anchors.centerIn: parent
                    text: Tr.common.save
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    color: root.saving.busy ? save.KorvelTheme.tokens.inkMuted : save.KorvelTheme.tokens.accent
                }

                MouseArea {
                    anchors.fill: parent
                    enabled: !root.saving.busy
                    cursorShape: Qt.PointingHandCursor
                    onClicked: save.run()
                }

                KorvelFocusRing {}
            }
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: page
            }

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelInput {
                    objectName: "vaultAdd.site"
                    Layout.fillWidth: true
                    label: Tr.vault.add.website
                    hint: Tr.vault.add.siteSample
                    text: root.viewModel.site
                    keyboardType: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    autofocus: true
                    onEdited: typed => root.viewModel.site = typed
                }

                KorvelInput {
                    objectName: "vaultAdd.username"
                    Layout.fillWidth: true
                    label: Tr.vault.add.usernameEmail
                    hint: Tr.auth.emailPlaceholder
                    text: root.viewModel.username
                    keyboardType: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    onEdited: typed => root.viewModel.username = typed
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceXs

                    KorvelInput {
                        objectName: "vaultAdd.password"
                        Layout.fillWidth: true
                        label: Tr.vault.add.password
                        text: root.viewModel.password
                        keyboardType: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        onEdited: typed => root.viewModel.password = typed
                        trailing: KorvelIconButton {
                            objectName: "vaultAdd.generate"
                            icon: "refresh"
                            label: Tr.vault.add.generatePassword
                            iconSize: 18
                            onTap: root.viewModel.generate()
                        }
                    }

                    KorvelLabel {
                        objectName: "vaultAdd.strengthNote"
                        Layout.fillWidth: true
                        visible: root.viewModel.passwordGenerated
                        text: Tr.vault.add.strengthNote
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.positive
                        wrapMode: Text.Wrap
                    }
                }

                KorvelCard {
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    padding: 0

                    Column {
                        KorvelLabel {
                            width: parent ? parent.width : 0
                            leftPadding: KorvelSizes.inset
                            rightPadding: KorvelSizes.inset
                            topPadding: KorvelSizes.spaceMd
                            text: Tr.vault.add.shareWithAgent
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                            mono: true
                            size: KorvelSizes.textCaption
                            letter: 0.14
                            color: KorvelTheme.tokens.inkMuted
                        }

                        KorvelRow {
                            width: parent ? parent.width : 0
                            title: Tr.vault.add.travelAgent
                            trailing: KorvelSwitch {
                                interactive: false
                                label: Tr.vault.add.travelAgent
                            }
                        }

                        KorvelRow {
                            width: parent ? parent.width : 0
                            title: Tr.vault.add.shoppingAgent
                            last: true
                            trailing: KorvelSwitch {
                                interactive: false
                                label: Tr.vault.add.shoppingAgent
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
}
