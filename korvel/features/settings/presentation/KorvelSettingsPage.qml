import QtQuick
import QtQuick.Layouts
import Korvel

// The settings hub: the profile card, the account, connection and app sections, sign-out, the
// version line (seven quick taps switch developer mode) and the legal links; the proxy-mode, DNS
// and VPN reset sheets open from their rows.
KorvelScaffold {
    id: root

    property var route
    required property KorvelSettingsViewModel viewModel

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        KorvelNavBar {
            objectName: "settings"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
        }

        Flickable {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
            boundsBehavior: Flickable.DragOverBounds
            clip: true

            KorvelKeepFocusInView {
                flickable: list
            }

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                width: list.width - 2 * KorvelSizes.spaceXl
                spacing: 0

                KorvelWordmark {
                    size: 16
                    tone: "technical"
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    Layout.bottomMargin: KorvelSizes.spaceLg
                    text: Tr.moreHub.settings.title
                    size: 34
                    weight: Font.Bold
                    letter: -0.03
                }

                Rectangle {
                    id: profileCard

                    readonly property real padding: KorvelSizes.inset

                    objectName: "settings.profile"
                    Layout.fillWidth: true
                    implicitHeight: 40 + 2 * padding
                    color: KorvelTheme.tokens.surface
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: root.viewModel.profileName
                    Keys.onReturnPressed: root.viewModel.open("/settings/account")
                    Keys.onSpacePressed: root.viewModel.open("/settings/account")

                    RowLayout {
                        x: profileCard.padding
                        y: profileCard.padding
                        width: profileCard.width - 2 * profileCard.padding
                        spacing: 12

                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            color: root.viewModel.profileLoading ? KorvelTheme.tokens.surfaceAlt : KorvelTheme.tokens.accent

                            KorvelLabel {
                                anchors.centerIn: parent
                                visible: !root.viewModel.profileLoading
                                text: root.viewModel.profileInitials
                                size: KorvelSizes.textTitle
                                weight: Font.Bold
                                color: "white"
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: root.viewModel.profileLoading ? 7 : 2

                            Rectangle {
                                visible: root.viewModel.profileLoading
                                implicitWidth: 130
                                implicitHeight: 13
                                color: KorvelTheme.tokens.surfaceAlt
                            }
                            Rectangle {
                                visible: root.viewModel.profileLoading
                                implicitWidth: 190
                                implicitHeight: 10
                                color: KorvelTheme.tokens.surfaceAlt
                            }
                            KorvelLabel {
                                objectName: "settings.profile.name"
                                Layout.fillWidth: true
                                visible: !root.viewModel.profileLoading
                                text: root.viewModel.profileName
                                size: 15
                                weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            KorvelLabel {
                                Layout.fillWidth: true
                                visible: !root.viewModel.profileLoading
                                text: root.viewModel.profileEmail
                                mono: true
                                size: KorvelSizes.textLabel
                                letter: 0.08
                                color: KorvelTheme.tokens.inkMuted
                                elide: Text.ElideRight
                            }
                        }

                        KorvelIcon {
                            visible: !root.viewModel.profileLoading
                            name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                            size: 14
                            stroke: 1.8
                            color: KorvelTheme.tokens.inkMuted
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        enabled: !root.viewModel.profileLoading
                        onClicked: root.viewModel.open("/settings/account")
                    }

                    KorvelFocusRing {}
                }

                Section {
                    title: Tr.account.title

                    IconRow {
                        objectName: "settings.region"
                        icon: "globe"
                        title: Tr.settings.region
                        subtitle: Tr.settings.regionSubtitle
                        trailingText: root.viewModel.regionCode
                        onTap: root.viewModel.open("/settings/language")
                    }
                    IconRow {
                        objectName: "settings.devices"
                        icon: "sim"
                        title: Tr.devices.title
                        subtitle: root.viewModel.devicesSubtitle
                        last: true
                        onTap: root.viewModel.open("/settings/devices")
                    }
                }

                Section {
                    title: Tr.settings.sectionConnection

                    IconRow {
                        objectName: "settings.killSwitch"
                        icon: "shield"
                        title: Tr.settings.killSwitch
                        subtitle: Tr.settings.killSwitchSubtitle
                        tappable: false
                        control: KorvelSwitch {
                            objectName: "settings.killSwitch.toggle"
                            checked: root.viewModel.killSwitch
                            label: Tr.settings.killSwitch
                            onToggled: on => root.viewModel.setKillSwitch(on)
                        }
                    }
                    IconRow {
                        objectName: "settings.proxyMode"
                        icon: "zap"
                        title: Tr.settings.vpnRoutingMode.title
                        subtitle: Tr.settings.proxyModeSubtitle
                        trailingText: root.viewModel.routingModeLabel
                        onTap: (root.modeSheet.createObject(root) as KorvelSheet).open()
                    }
                    IconRow {
                        objectName: "settings.ipv6"
                        icon: "globe"
                        title: "VPN IPv6"
                        subtitle: Tr.settings.vpnIpv6Subtitle
                        tappable: false
                        control: KorvelSwitch {
                            objectName: "settings.ipv6.toggle"
                            checked: root.viewModel.ipv6
                            label: "VPN IPv6"
                            onToggled: on => root.viewModel.setIpv6(on)
                        }
                    }
                    IconRow {
                        objectName: "settings.dns"
                        icon: "signal"
                        title: "VPN DNS"
                        subtitle: Tr.settings.vpnDnsSubtitle
                        trailingText: root.viewModel.dnsLabel
                        onTap: (root.dnsSheet.createObject(root) as KorvelSheet).open()
                    }
                    IconRow {
                        objectName: "settings.vpnRules"
                        visible: root.viewModel.devMode
                        icon: "key"
                        title: Tr.settings.vpnRulesTitle
                        subtitle: Tr.settings.vpnRulesSubtitle
                        trailingText: root.viewModel.rulesLabel
                        onTap: root.viewModel.open("/settings/vpn-rules")
                    }
                    IconRow {
                        objectName: "settings.resetVpn"
                        icon: "refresh"
                        accent: KorvelTheme.tokens.danger
                        title: Tr.settings.resetVpn
                        subtitle: Tr.settings.resetVpnSubtitle
                        last: true
                        onTap: (root.resetSheet.createObject(root) as KorvelSheet).open()
                    }
                }

                Section {
                    title: Tr.settings.sectionApp

                    IconRow {
                        objectName: "settings.appearance"
                        icon: "desktop"
                        title: Tr.settings.appearance
                        subtitle: {
                            const dark = Tr.settings.appearanceDark;
                            const light = Tr.settings.appearanceLight;
                            if (KorvelThemeProvider.mode === "dark")
                                return dark;
                            if (KorvelThemeProvider.mode === "light")
                                return light;
                            return Tr.settings.appearanceSystem(KorvelThemeProvider.platformDark ? dark : light);
                        }
                        tappable: false
                        control: Row {
                            objectName: "settings.themeSegment"

                            Repeater {
                                model: [["system", "desktop"], ["light", "sun"], ["dark", "moon"]]

                                Rectangle {
                                    id: segment

                                    required property var modelData
                                    readonly property bool current: KorvelThemeProvider.mode === segment.modelData[0]

                                    objectName: "settings.theme." + segment.modelData[0]
                                    width: 36
                                    height: 30
                                    color: segment.current ? KorvelTheme.tokens.accent : "transparent"
                                    border.width: 1
                                    border.color: KorvelTheme.tokens.hairline
                                    activeFocusOnTab: true
                                    Accessible.role: Accessible.RadioButton
                                    Accessible.name: segment.modelData[0]
                                    Accessible.checked: segment.current
                                    Keys.onReturnPressed: segment.choose()
                                    Keys.onSpacePressed: segment.choose()

                                    function choose() {
                                        root.viewModel.setThemeMode(KorvelThemeProvider.controller, segment.modelData[0]);
                                    }

                                    KorvelIcon {
                                        anchors.centerIn: parent
                                        name: segment.modelData[1]
                                        size: 16
                                        stroke: 1.8
                                        color: segment.current ? "white" : KorvelTheme.tokens.inkMuted
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: segment.choose()
                                    }
                                    KorvelFocusRing {}
                                }
                            }
                        }
                    }
                    IconRow {
                        objectName: "settings.language"
                        icon: "globe"
                        title: Tr.settings.language
                        subtitle: root.viewModel.languageSubtitle
                        onTap: root.viewModel.open("/settings/language")
                    }
                    IconRow {
                        objectName: "settings.notifications"
                        icon: "phone"
                        title: Tr.notifications.title
                        subtitle: Tr.settings.notificationsSubtitle
                        onTap: root.viewModel.open("/settings/notifications")
                    }
                    IconRow {
                        objectName: "settings.developer"
                        visible: root.viewModel.devMode
                        icon: "settings"
                        title: "Developer · CLI / MCP"
                        onTap: root.viewModel.open("/settings/vpn-diagnostics")
                    }
                    IconRow {
                        objectName: "settings.support"
                        icon: "mail"
                        title: Tr.support.title
                        subtitle: Tr.settings.supportSubtitle
                        onTap: root.viewModel.open("/settings/support")
                    }
                    IconRow {
                        objectName: "settings.affiliate"
                        icon: "card"
                        title: Tr.settings.affiliate
                        last: true
                        onTap: root.viewModel.openAffiliate()
                    }
                }

                KorvelTextButton {
                    objectName: "settings.signOut"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: KorvelSizes.spaceXl
                    label: Tr.common.signOut
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    color: KorvelTheme.tokens.danger
                    onTap: root.viewModel.signOut()
                }

                KorvelTextButton {
                    objectName: "settings.version"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: KorvelSizes.spaceMd
                    label: root.viewModel.versionText.toUpperCase()
                    mono: true
                    size: KorvelSizes.textLabel
                    weight: Font.Normal
                    color: KorvelTheme.tokens.inkMuted
                    onTap: root.viewModel.tapVersion()
                }

                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: KorvelSizes.spaceSm

                    KorvelTextButton {
                        objectName: "settings.privacy"
                        label: Tr.settings.privacy
                        mono: true
                        size: KorvelSizes.textLabel
                        letter: 0.1
                        weight: Font.Normal
                        color: KorvelTheme.tokens.inkMuted
                        onTap: root.viewModel.openPrivacy()
                    }
                    KorvelLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "  ·  "
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                    }
                    KorvelTextButton {
                        objectName: "settings.terms"
                        label: Tr.settings.terms
                        mono: true
                        size: KorvelSizes.textLabel
                        letter: 0.1
                        weight: Font.Normal
                        color: KorvelTheme.tokens.inkMuted
                        onTap: root.viewModel.openTerms()
                    }
                }
            }
        }
    }

    // A titled section: the caption, then a card holding the rows.
    component Section: ColumnLayout {
        id: section

        property string title
        default property alias rows: card.data

        Layout.fillWidth: true
        spacing: 0

        KorvelLabel {
            Layout.topMargin: 14
            Layout.bottomMargin: 6
            text: section.title.toUpperCase()
            mono: true
            size: KorvelSizes.textCaption
            letter: 0.18
            color: KorvelTheme.tokens.inkMuted
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: KorvelTheme.tokens.hairline

            Column {
                id: card

                width: parent.width
            }
        }
    }

    // One row: the icon tile, the title over the subtitle, and a control or a value with a chevron.
    component IconRow: Item {
        id: row

        property string icon
        property string title
        property string subtitle
        property string trailingText
        property color accent: "transparent"
        property bool tappable: true
        property bool last: false
        property alias control: controlSlot.data

        signal tap()

        width: parent ? parent.width : 0
        implicitHeight: visible ? Math.max(56, rowLayout.implicitHeight + 2 * KorvelSizes.spaceMd) : 0
        activeFocusOnTab: row.tappable && row.visible
        Accessible.role: Accessible.Button
        Accessible.name: row.title
        Keys.onReturnPressed: if (row.tappable) row.tap()
        Keys.onEnterPressed: if (row.tappable) row.tap()
        Keys.onSpacePressed: if (row.tappable) row.tap()

        MouseArea {
            anchors.fill: parent
            enabled: row.tappable
            onClicked: row.tap()
        }

        RowLayout {
            id: rowLayout

            anchors.verticalCenter: parent.verticalCenter
            x: KorvelSizes.inset
            width: parent.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 30
                implicitHeight: 30
                color: row.accent.a > 0 ? row.accent : KorvelTheme.tokens.surfaceAlt

                KorvelIcon {
                    anchors.centerIn: parent
                    name: row.icon
                    size: 16
                    stroke: 1.8
                    color: row.accent.a > 0 ? "white" : KorvelTheme.tokens.ink
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.title
                    size: KorvelSizes.textBody
                    weight: Font.Medium
                    elide: Text.ElideRight
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    visible: row.subtitle !== ""
                    text: row.subtitle
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            KorvelLabel {
                Layout.maximumWidth: row.width * 0.3
                visible: row.trailingText !== "" && controlSlot.children.length === 0
                text: row.trailingText
                mono: true
                size: KorvelSizes.textLabel
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }

            Item {
                id: controlSlot

                visible: children.length > 0
                implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
                implicitHeight: children.length > 0 ? children[0].implicitHeight : 0
            }

            KorvelIcon {
                visible: row.tappable && controlSlot.children.length === 0
                name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                size: 14
                stroke: 1.8
                color: KorvelTheme.tokens.inkMuted
            }
        }

        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }

        KorvelFocusRing {}
    }

    // A routing-mode choice: a radio mark, the label over the description.
    component ModeOption: Rectangle {
        id: option

        property string label
        property string description
        property bool selected

        signal chosen()

        Layout.fillWidth: true
        implicitHeight: optionRow.implicitHeight + 2 * KorvelSizes.inset
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
        activeFocusOnTab: true
        Accessible.role: Accessible.RadioButton
        Accessible.name: option.label
        Accessible.checked: option.selected
        Keys.onReturnPressed: option.chosen()
        Keys.onSpacePressed: option.chosen()

        RowLayout {
            id: optionRow

            x: KorvelSizes.inset
            y: KorvelSizes.inset
            width: parent.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: "transparent"
                border.width: 2
                border.color: option.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted

                Rectangle {
                    anchors.centerIn: parent
                    visible: option.selected
                    width: 8
                    height: 8
                    radius: 4
                    color: KorvelTheme.tokens.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                KorvelLabel {
                    Layout.fillWidth: true
                    text: option.label
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                KorvelLabel {
                    Layout.fillWidth: true
                    text: option.description
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            onClicked: option.chosen()
        }

        KorvelFocusRing {}
    }

    readonly property Component modeSheet: Component {
        KorvelSheet {
            id: sheet

            function choose(mode: string) {
                sheet.close();
                root.viewModel.setRoutingMode(mode);
            }

            onClosed: destroy()

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.settings.vpnRoutingMode.title
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }
            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.settings.vpnRoutingMode.description
                size: KorvelSizes.textNote
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }
            ModeOption {
                objectName: "settings.mode.pac"
                label: Tr.settings.vpnRoutingMode.optimizedNetwork
                description: Tr.settings.vpnRoutingMode.optimizedNetworkDesc
                selected: root.viewModel.routingMode === "pac"
                onChosen: sheet.choose("pac")
            }
            ModeOption {
                objectName: "settings.mode.fullGlobal"
                label: Tr.settings.vpnRoutingMode.fullGlobal
                description: Tr.settings.vpnRoutingMode.fullGlobalDesc
                selected: root.viewModel.routingMode === "fullGlobal"
                onChosen: sheet.choose("fullGlobal")
            }
        }
    }

    readonly property Component dnsSheet: Component {
        KorvelSheet {
            id: sheet

            property string text: root.viewModel.dnsText()
            property string error

            onClosed: destroy()

            KorvelLabel {
                Layout.fillWidth: true
                text: "VPN DNS"
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }
            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.settings.vpnDnsEditor.description
                size: KorvelSizes.textNote
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }
            KorvelInput {
                objectName: "settings.dns.field"
                Layout.fillWidth: true
                label: "DNS"
                hint: Tr.settings.vpnDnsEditor.hint
                text: sheet.text
                onEdited: text => sheet.text = text
            }
            KorvelLabel {
                objectName: "settings.dns.error"
                Layout.fillWidth: true
                visible: sheet.error !== ""
                text: sheet.error
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                KorvelBtn {
                    objectName: "settings.dns.reset"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    fullWidth: true
                    variant: "outline"
                    label: Tr.settings.vpnDnsEditor.reset
                    onTap: {
                        sheet.text = Tr.settings.vpnDnsEditor.hint;
                        sheet.error = "";
                    }
                }
                KorvelBtn {
                    objectName: "settings.dns.save"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    fullWidth: true
                    variant: "primary"
                    label: Tr.common.save
                    onTap: {
                        if (root.viewModel.saveDns(sheet.text))
                            sheet.close();
                        else
                            sheet.error = "Use valid IP addresses, separated by commas.";
                    }
                }
            }
        }
    }

    readonly property Component resetSheet: Component {
        KorvelSheet {
            id: sheet

            readonly property ActionState action: ActionState {
                onSucceeded: sheet.close()
            }

            onClosed: destroy()

            KorvelIcon {
                name: "refresh"
                size: 28
                stroke: 1.8
                color: KorvelTheme.tokens.danger
            }
            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.settings.resetVpnConfirmTitle
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
            }
            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.settings.resetVpnConfirmBody
                size: KorvelSizes.textNote
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceSm

                KorvelBtn {
                    objectName: "settings.reset.cancel"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    fullWidth: true
                    variant: "outline"
                    label: Tr.common.cancel
                    onTap: sheet.close()
                }
                KorvelBtn {
                    objectName: "settings.reset.confirm"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    fullWidth: true
                    variant: "dangerFilled"
                    label: Tr.settings.resetVpn
                    onTap: root.viewModel.resetVpn(sheet.action)
                }
            }
        }
    }
}
