import QtQuick
import QtQuick.Layouts
import Korvel

// The account's contact and billing details: the e-mail read only, eleven fields, and Save, which
// sends only what changed; a field's problem shows under it.
KorvelScaffold {
    id: root

    property var route
    required property KorvelProfileEditViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "profile"
            Layout.fillWidth: true
            title: Tr.profile.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelAsyncRetry {
            Layout.fillWidth: true
            Layout.fillHeight: true
            state: root.viewModel.state
            loadingText: Tr.common.loading
            onRetry: root.viewModel.retry()
            content: Flickable {
                id: list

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

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: KorvelSizes.spaceXs
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Tr.profile.emailSemantics(root.viewModel.email)

                        KorvelLabel {
                            text: Tr.profile.emailLabel
                            mono: true
                            size: KorvelSizes.textCaption
                            color: KorvelTheme.tokens.inkMuted
                        }

                        KorvelCard {
                            Layout.fillWidth: true

                            KorvelLabel {
                                objectName: "profile.email"
                                text: root.viewModel.email
                                size: KorvelSizes.textInput
                                color: KorvelTheme.tokens.inkSecondary
                                elide: Text.ElideRight
                            }
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.profile.emailNote
                            size: KorvelSizes.textSmall
                            color: KorvelTheme.tokens.inkMuted
                            wrapMode: Text.Wrap
                        }
                    }

                    Repeater {
                        model: root.viewModel.fields.length

                        ColumnLayout {
                            id: fieldItem

                            required property int index
                            readonly property var field: root.viewModel.fields[index]

                            Layout.fillWidth: true
                            spacing: KorvelSizes.spaceXs

                            KorvelInput {
                                objectName: "profile.field." + fieldItem.field.key
                                Layout.fillWidth: true
                                label: fieldItem.field.label
                                hint: fieldItem.field.hint
                                text: fieldItem.field.value
                                keyboardType: fieldItem.field.phone ? Qt.ImhDialableCharactersOnly : -1
                                textInputAction: Qt.EnterKeyNext
                                Accessible.name: fieldItem.field.error !== ""
                                    ? Tr.profile.fieldError(fieldItem.field.error, fieldItem.field.label)
                                    : fieldItem.field.label
                                onEdited: text => root.viewModel.setField(fieldItem.field.key, text)
                            }

                            KorvelLabel {
                                objectName: "profile.error." + fieldItem.field.key
                                Layout.fillWidth: true
                                visible: fieldItem.field.error !== ""
                                text: fieldItem.field.error
                                size: KorvelSizes.textSmall
                                color: KorvelTheme.tokens.danger
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    KorvelBtn {
                        objectName: "profile.save"
                        Layout.fillWidth: true
                        Layout.topMargin: KorvelSizes.spaceSm
                        fullWidth: true
                        label: root.viewModel.saving ? Tr.profile.saving : Tr.common.save
                        disabled: root.viewModel.saving
                        onTap: root.viewModel.save()
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
