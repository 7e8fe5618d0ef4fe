import QtQuick
import QtQuick.Layouts
import Korvel

// The developer's routing-rules editor: the check of the text above a monospaced editor, with
// Reset and Save below.
KorvelScaffold {
    id: root

    heading: title

    property var route
    required property VpnSmartRouteRulesViewModel viewModel

    ColumnLayout {
        spacing: KorvelSizes.spaceMd

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceSm
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.topMargin: KorvelSizes.spaceXs
            spacing: KorvelSizes.spaceXs

            Item {
                objectName: "rules.back"
                implicitWidth: 40
                implicitHeight: 40
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: Tr.common.back
                Accessible.onPressAction: root.viewModel.back()
                Keys.onReturnPressed: root.viewModel.back()
                Keys.onEnterPressed: root.viewModel.back()
                Keys.onSpacePressed: root.viewModel.back()

                KorvelIcon {
                    anchors.centerIn: parent
                    name: LayoutMirroring.enabled ? "chevRight" : "chevLeft"
                    size: 20
                    color: KorvelTheme.tokens.ink
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.back()
                }
                KorvelFocusRing {}
            }

            KorvelLabel {
                id: title

                Layout.fillWidth: true
                text: "VPN Routing Rules"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                size: 22
                weight: Font.Bold
                elide: Text.ElideRight
            }
        }

        KorvelLabel {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            text: "Edit Shadowrocket / Mihomo style DIRECT and PROXY rules. Changes apply on the next VPN connect."
            size: KorvelSizes.textNote
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        Rectangle {
            objectName: "rules.card"
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            implicitHeight: card.implicitHeight + 2 * KorvelSizes.spaceMd
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: root.viewModel.valid ? KorvelTheme.tokens.hairline : KorvelTheme.tokens.danger
            radius: KorvelSizes.radiusMd

            ColumnLayout {
                id: card

                x: KorvelSizes.spaceMd
                y: KorvelSizes.spaceMd
                width: parent.width - 2 * KorvelSizes.spaceMd
                spacing: KorvelSizes.spaceXs

                RowLayout {
                    spacing: KorvelSizes.spaceSm

                    KorvelIcon {
                        objectName: "rules.validation.icon"
                        name: root.viewModel.valid ? "checkCircle" : "errorOutline"
                        size: 18
                        color: root.viewModel.valid ? KorvelTheme.tokens.live : KorvelTheme.tokens.danger
                    }
                    KorvelLabel {
                        text: root.viewModel.valid ? "Validation passed" : "Validation failed"
                        size: 13
                        weight: Font.Bold
                    }
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    visible: root.viewModel.valid
                    text: root.viewModel.summary
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkSecondary
                    elide: Text.ElideRight
                }

                Repeater {
                    model: root.viewModel.valid ? [] : root.viewModel.errors

                    KorvelLabel {
                        required property string modelData
                        Layout.fillWidth: true
                        text: modelData
                        mono: true
                        size: 10
                        color: KorvelTheme.tokens.inkSecondary
                        wrapMode: Text.Wrap
                    }
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    visible: !root.viewModel.valid && root.viewModel.moreErrors !== ""
                    text: root.viewModel.moreErrors
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkMuted
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            color: KorvelTheme.tokens.surface
            border.width: editor.activeFocus ? KorvelSizes.focusRing : 1
            border.color: !editor.activeFocus ? KorvelTheme.tokens.hairline
                : root.viewModel.valid ? KorvelTheme.tokens.accent : KorvelTheme.tokens.danger
            radius: KorvelSizes.radiusMd

            Flickable {
                id: scroller

                anchors.fill: parent
                anchors.margins: KorvelSizes.spaceMd
                contentWidth: width
                contentHeight: editor.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: editor
                    objectName: "rules.editor"

                    width: scroller.width
                    text: root.viewModel.text
                    textFormat: TextEdit.PlainText
                    // Lines break between words; only a word longer than the line is broken.
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    activeFocusOnTab: true
                    // Named by the page's title; its value is the rules.
                    Accessible.role: Accessible.EditableText
                    Accessible.name: title.text
                    Accessible.multiLine: true
                    font: KorvelText.monoFont(12, NaN, Font.Normal)
                    color: KorvelTheme.tokens.ink
                    selectionColor: KorvelTheme.tokens.accent
                    onTextChanged: root.viewModel.text = text
                    // Rules hold no tabs: Tab moves on to the buttons, as everywhere else.
                    Keys.onTabPressed: editor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: editor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    onCursorRectangleChanged: {
                        if (cursorRectangle.y < scroller.contentY)
                            scroller.contentY = cursorRectangle.y;
                        else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                            scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height;
                    }

                    KorvelLabel {
                        visible: editor.text === ""
                        text: "DOMAIN-SUFFIX,example.cn,DIRECT\nFINAL,PROXY"
                        mono: true
                        size: 12
                        color: KorvelTheme.tokens.inkMuted
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            spacing: KorvelSizes.spaceMd

            KorvelBtn {
                objectName: "rules.reset"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                fullWidth: true
                variant: "outline"
                size: "lg"
                tone: "technical"
                label: "Reset"
                onTap: root.viewModel.reset()
            }
            KorvelBtn {
                objectName: "rules.save"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                fullWidth: true
                variant: "primary"
                size: "lg"
                tone: "technical"
                label: root.viewModel.saving ? "Saving…" : "Save"
                onTap: root.viewModel.save()
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
