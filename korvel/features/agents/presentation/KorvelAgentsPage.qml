import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Korvel

// The account's delegated keys: one card per agent with its spending, scopes and switch, revoking
// after a confirmation, and creating one whose token is shown once. The screen's texts are fixed
// simplified Chinese (the heading excepted), whatever the chosen language. A screen reader reads
// each card's name and spending line as one text.
KorvelScaffold {
    id: root

    property var route
    required property KorvelAgentsViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "agents"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXl
            Layout.rightMargin: KorvelSizes.spaceXl
            Layout.bottomMargin: KorvelSizes.spaceMd
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                Layout.fillWidth: true
                text: "Agents"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                size: KorvelSizes.textHeading
                weight: Font.Bold
            }

            KorvelBtn {
                objectName: "agents.create"
                variant: "outline"
                size: "sm"
                icon: "plus"
                iconFirst: true
                label: "新建"
                onTap: root.openCreate()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            KorvelSpinner {
                anchors.centerIn: parent
                visible: root.viewModel.agents.state.loading && !root.viewModel.agents.state.hasData
                    && !root.viewModel.agents.state.hasError
            }

            KorvelPullToRefresh {
                anchors.fill: parent
                visible: root.viewModel.agents.state.hasData || root.viewModel.agents.state.hasError
                refreshing: root.viewModel.refreshing
                onRefresh: root.viewModel.refresh()

                Flickable {
                    id: list

                    contentWidth: width
                    contentHeight: Math.max(body.implicitHeight + KorvelSizes.spaceXxl, height)
                    boundsBehavior: Flickable.DragOverBounds
                    clip: true

                    KorvelKeepFocusInView {
                        flickable: list
                    }

                    ColumnLayout {
                        id: body

                        x: KorvelSizes.spaceXl
                        width: list.width - 2 * KorvelSizes.spaceXl
                        spacing: KorvelSizes.spaceMd

                        KorvelLabel {
                            objectName: "agents.message"
                            Layout.fillWidth: true
                            Layout.topMargin: KorvelSizes.spaceXxl
                            visible: text !== ""
                            horizontalAlignment: Text.AlignHCenter
                            text: root.viewModel.agents.state.hasError
                                ? "加载失败，请下拉重试"
                                : agents.count === 0 ? "还没有委托密钥。点「新建」创建一个。" : ""
                            size: KorvelSizes.textNote
                            color: KorvelTheme.tokens.inkMuted
                            wrapMode: Text.Wrap
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: !root.viewModel.agents.state.hasError
                            spacing: KorvelSizes.spaceMd

                            Repeater {
                                id: agents

                                model: root.viewModel.agents
                                delegate: AgentCard {}
                                onItemAdded: (index, item) => {
                                    item.switchRequested.connect(wanted => root.viewModel.setActive(item.agentId, wanted));
                                    item.revokeRequested.connect(() => root.openRevoke(item.agentId, item.name));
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

        Connections {
            target: root.viewModel

            function onTokenChanged() {
                root.showToken();
            }
        }
    }

    function openCreate() {
        root.viewModel.beginCreate();
        const sheet = root.createSheet.createObject(root, {"offered": root.viewModel.offeredScopes});
        sheet.chosen = Qt.binding(() => root.viewModel.chosenScopes);
        sheet.scopeToggled.connect((scope, ticked) => root.viewModel.chooseScope(scope, ticked));
        sheet.submitted.connect((name, cap) => root.viewModel.create(name, cap));
        sheet.open();
    }

    function openRevoke(agentId, name) {
        const dialog = root.revokeDialog.createObject(root, {"title": "吊销 " + name + "？"}) as KorvelConfirmDialog;
        dialog.confirmed.connect(() => root.viewModel.revoke(agentId, name));
        dialog.open();
    }

    function showToken() {
        if (root.viewModel.token === "")
            return;
        (root.tokenSheet.createObject(root, {"token": root.viewModel.token}) as T.Popup).open();
    }

    // One agent: its name over the spending line, its switch and the revoke control.
    component AgentCard: KorvelCard {
        id: card

        required property var agentId
        required property string name
        required property string line
        required property bool active

        objectName: "agents.card." + agentId
        Layout.fillWidth: true

        signal switchRequested(bool wanted)
        signal revokeRequested()

        RowLayout {
            spacing: KorvelSizes.spaceMd

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                Accessible.role: Accessible.StaticText
                Accessible.name: card.name + ", " + card.line

                KorvelLabel {
                    Layout.fillWidth: true
                    text: card.name
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: card.line
                    mono: true
                    size: KorvelSizes.textLabel
                    color: card.KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }

            KorvelSwitch {
                objectName: "agents.card." + card.agentId + ".switch"
                checked: card.active
                label: card.name
                onToggled: wanted => card.switchRequested(wanted)
            }

            KorvelIconButton {
                objectName: "agents.card." + card.agentId + ".revoke"
                icon: "x"
                iconSize: 16
                color: card.KorvelTheme.tokens.inkMuted
                // Each card has one: its name says whose.
                label: "吊销 " + card.name
                onTap: card.revokeRequested()
            }
        }
    }

    readonly property Component revokeDialog: Component {
        KorvelConfirmDialog {
            body: "令牌将立即失效，无法恢复。"
            confirmLabel: "吊销"
            cancelLabel: "取消"
            danger: true
            onClosed: destroy()
        }
    }

    readonly property Component createSheet: Component {
        CreateSheet {}
    }

    readonly property Component tokenSheet: Component {
        TokenSheet {
            onCopyRequested: root.viewModel.copyToken()
            onDismissed: root.viewModel.dismissToken()
        }
    }

    // The creation dialog: a name, a monthly cap in dollars and the scopes to grant; `submitted`
    // follows the create action once the sheet has closed, and nothing follows any other closing.
    component CreateSheet: KorvelSheet {
        id: sheet
        title: "新建委托密钥"

        property var offered: []
        property var chosen: []
        property bool confirmed: false

        signal scopeToggled(string scope, bool ticked)
        signal submitted(string name, string cap)

        onClosed: {
            if (sheet.confirmed)
                sheet.submitted(nameField.text, capField.text);
            destroy();
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: "新建委托密钥"
            size: KorvelSizes.textTitle
            weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        KorvelInput {
            id: nameField

            objectName: "agents.new.name"
            Layout.fillWidth: true
            label: "名称"
            autofocus: true
        }

        KorvelInput {
            id: capField

            objectName: "agents.new.cap"
            Layout.fillWidth: true
            label: "月度上限 (美元)"
            text: "200"
            keyboardType: Qt.ImhDigitsOnly
        }

        KorvelCard {
            Layout.fillWidth: true
            padding: 0

            Column {
                Repeater {
                    model: sheet.offered
                    delegate: ScopeRow {
                        chosen: sheet.chosen
                        onTap: sheet.scopeToggled(modelData, !ticked)
                    }
                }
            }
        }

        KorvelBtn {
            objectName: "agents.new.confirm"
            Layout.fillWidth: true
            fullWidth: true
            label: "创建"
            onTap: {
                sheet.confirmed = true;
                sheet.close();
            }
        }

        KorvelBtn {
            objectName: "agents.new.cancel"
            Layout.fillWidth: true
            fullWidth: true
            variant: "ghost"
            label: "取消"
            onTap: sheet.close()
        }
    }

    // One offered scope, ticked in the accent colour while chosen.
    component ScopeRow: KorvelRow {
        id: scopeRow

        required property string modelData
        required property int index
        property var chosen: []
        readonly property bool ticked: scopeRow.chosen.indexOf(scopeRow.modelData) >= 0

        objectName: "agents.new.scope." + scopeRow.modelData
        width: parent ? parent.width : 0
        title: scopeRow.modelData
        tappable: true
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: scopeRow.ticked
        Accessible.onToggleAction: scopeRow.tap()
        trailing: KorvelIcon {
            name: "check"
            size: 16
            stroke: 1.8
            color: scopeRow.ticked ? scopeRow.KorvelTheme.tokens.accent : "transparent"
        }
    }

    // The new agent's token, shown once: copying it closes the sheet; closing it any other way
    // forgets the token without copying it.
    component TokenSheet: KorvelSheet {
        id: sheet
        title: "令牌（仅此一次）"

        property string token
        property bool copying: false

        signal copyRequested()
        signal dismissed()

        onClosed: {
            if (!sheet.copying)
                sheet.dismissed();
            destroy();
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: "令牌（仅此一次）"
            size: KorvelSizes.textTitle
            weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // Read-only, for a screen reader to read it as the sheet opens, and not selectable: a
        // selection would put the token into the primary selection, which the secret clipboard
        // never clears. The copy button, next, is the way to take it.
        KorvelInput {
            objectName: "agents.token"
            Layout.fillWidth: true
            label: "令牌"
            text: sheet.token
            readOnly: true
            maxLines: 3
        }

        KorvelBtn {
            objectName: "agents.token.copy"
            Layout.fillWidth: true
            fullWidth: true
            label: "复制并关闭"
            onTap: {
                sheet.copying = true;
                sheet.copyRequested();
                sheet.close();
            }
        }
    }
}
