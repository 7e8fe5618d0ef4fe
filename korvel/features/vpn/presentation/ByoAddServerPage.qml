import QtQuick
import QtQuick.Layouts
import Korvel

// Enrolment of a machine of the user's own: a name, then the one-time install command with its
// token, shown once and copied from a dark command box.
KorvelScaffold {
    id: root

    property var route
    required property ByoAddServerViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "byo"
            Layout.fillWidth: true
            title: "My servers"
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: page

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    text: "接入你自己的 VPS"
                    size: 22
                    weight: Font.Bold
                    wrapMode: Text.Wrap
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: "填个名字生成一次性安装命令，在你的 Linux 服务器上执行即可。文件只存在你的机器上。"
                    size: 13
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }

                KorvelInput {
                    objectName: "byo.name"
                    Layout.fillWidth: true
                    label: "节点名称"
                    hint: "My Singapore VPS"
                    text: root.viewModel.name
                    onEdited: text => root.viewModel.name = text
                }

                KorvelBtn {
                    objectName: "byo.generate"
                    Layout.fillWidth: true
                    visible: root.viewModel.command === ""
                    fullWidth: true
                    variant: "primary"
                    size: "lg"
                    tone: "technical"
                    icon: "zap"
                    label: root.viewModel.busy ? "生成中…" : "生成安装命令"
                    disabled: root.viewModel.busy
                    onTap: root.viewModel.generate()
                }

                Rectangle {
                    objectName: "byo.commandBlock"
                    Layout.fillWidth: true
                    visible: root.viewModel.command !== ""
                    implicitHeight: block.implicitHeight + 2 * KorvelSizes.inset
                    color: "#0B0D10"
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairlineStrong
                    radius: KorvelSizes.radiusMd

                    ColumnLayout {
                        id: block

                        x: KorvelSizes.inset
                        y: KorvelSizes.inset
                        width: parent.width - 2 * KorvelSizes.inset
                        spacing: KorvelSizes.spaceSm

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: "# 在你的 Linux VPS 上以 root 执行："
                            mono: true
                            size: 10
                            color: Qt.rgba(1, 1, 1, 0.4)
                        }

                        // Not selectable: the command carries the node's one-time token, and a mouse
                        // selection would put it into the primary selection, which nothing clears.
                        // The copy button is the way to take it.
                        KorvelLabel {
                            objectName: "byo.command"
                            Layout.fillWidth: true
                            text: root.viewModel.command
                            mono: true
                            size: 12
                            lineHeightFactor: 1.5
                            color: "#E9EEF3"
                            wrapMode: Text.WrapAnywhere
                        }

                        KorvelBtn {
                            objectName: "byo.copy"
                            Layout.fillWidth: true
                            fullWidth: true
                            variant: "primary"
                            size: "md"
                            tone: "technical"
                            icon: root.viewModel.copied ? "check" : "copy"
                            label: root.viewModel.copied ? "已复制" : "复制命令"
                            onTap: root.viewModel.copy()
                        }
                    }
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    visible: root.viewModel.command !== ""
                    text: root.viewModel.expiryNote
                    mono: true
                    size: 10
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }

                KorvelBtn {
                    objectName: "byo.done"
                    Layout.fillWidth: true
                    visible: root.viewModel.command !== ""
                    fullWidth: true
                    variant: "primary"
                    size: "lg"
                    tone: "technical"
                    icon: "chevRight"
                    label: "完成 · 去 My servers"
                    onTap: root.viewModel.done()
                }

                Rectangle {
                    objectName: "byo.error"
                    Layout.fillWidth: true
                    visible: root.viewModel.error !== ""
                    implicitHeight: errorText.implicitHeight + 2 * KorvelSizes.spaceMd
                    color: "transparent"
                    border.width: 1
                    border.color: KorvelTheme.tokens.danger

                    KorvelLabel {
                        id: errorText
                        x: KorvelSizes.spaceMd
                        width: parent.width - 2 * KorvelSizes.spaceMd
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.viewModel.error
                        mono: true
                        size: 11
                        color: KorvelTheme.tokens.danger
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }
}
