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
                    Accessible.role: Accessible.StaticText
                    Accessible.name: KorvelThemeProvider.copyOf("technical").brand
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    Layout.bottomMargin: KorvelSizes.spaceLg
                    text: Tr.moreHub.settings.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: Tr.moreHub.settings.title
                    size: 34
                    weight: Font.Bold
                    letter: -0.03
                }

                SettingsProfileCard {
                    viewModel: root.viewModel
                }

                SettingsSection {
                    title: Tr.account.title

                    SettingsIconRow {
                        objectName: "settings.region"
                        icon: "globe"
                        title: Tr.settings.region
                        subtitle: Tr.settings.regionSubtitle
                        trailingText: root.viewModel.regionCode
                        onTap: root.viewModel.open("/settings/language")
                    }
                    SettingsIconRow {
                        objectName: "settings.devices"
                        icon: "sim"
                        title: Tr.devices.title
                        subtitle: root.viewModel.devicesSubtitle
                        last: true
                        onTap: root.viewModel.open("/settings/devices")
                    }
                }

                SettingsSection {
                    title: Tr.settings.sectionConnection

                    SettingsIconRow {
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
                    SettingsIconRow {
                        objectName: "settings.proxyMode"
                        icon: "route"
                        title: Tr.settings.vpnRoutingMode.title
                        subtitle: Tr.settings.proxyModeSubtitle
                        trailingText: root.viewModel.routingModeLabel
                        onTap: (root.modeSheet.createObject(root) as KorvelSheet).open()
                    }
                    SettingsIconRow {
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
                    SettingsIconRow {
                        objectName: "settings.dns"
                        icon: "server"
                        title: "VPN DNS"
                        subtitle: Tr.settings.vpnDnsSubtitle
                        trailingText: root.viewModel.dnsLabel
                        onTap: (root.dnsSheet.createObject(root) as KorvelSheet).open()
                    }
                    SettingsIconRow {
                        objectName: "settings.vpnRules"
                        visible: root.viewModel.devMode
                        icon: "rule"
                        title: Tr.settings.vpnRulesTitle
                        subtitle: Tr.settings.vpnRulesSubtitle
                        trailingText: root.viewModel.rulesLabel
                        onTap: root.viewModel.open("/settings/vpn-rules")
                    }
                    SettingsIconRow {
                        objectName: "settings.resetVpn"
                        icon: "reload"
                        accent: KorvelTheme.tokens.danger
                        title: Tr.settings.resetVpn
                        subtitle: Tr.settings.resetVpnSubtitle
                        last: true
                        onTap: (root.resetSheet.createObject(root) as KorvelSheet).open()
                    }
                }

                SettingsSection {
                    title: Tr.settings.sectionApp

                    SettingsIconRow {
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
                        control: SettingsThemeSegment {
                            viewModel: root.viewModel
                        }
                    }
                    SettingsIconRow {
                        objectName: "settings.language"
                        icon: "globe"
                        title: Tr.settings.language
                        subtitle: root.viewModel.languageSubtitle
                        onTap: root.viewModel.open("/settings/language")
                    }
                    SettingsIconRow {
                        objectName: "settings.notifications"
                        icon: "bell"
                        title: Tr.notifications.title
                        subtitle: Tr.settings.notificationsSubtitle
                        onTap: root.viewModel.open("/settings/notifications")
                    }
                    SettingsIconRow {
                        objectName: "settings.developer"
                        visible: root.viewModel.devMode
                        icon: "settings"
                        title: "Developer · CLI / MCP"
                        onTap: root.viewModel.open("/settings/vpn-diagnostics")
                    }
                    SettingsIconRow {
                        objectName: "settings.support"
                        icon: "mail"
                        title: Tr.support.title
                        subtitle: Tr.settings.supportSubtitle
                        onTap: root.viewModel.open("/settings/support")
                    }
                    SettingsIconRow {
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
                    Accessible.onPressAction: root.viewModel.signOut()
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
                    Accessible.onPressAction: root.viewModel.tapVersion()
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
                    Accessible.onPressAction: root.viewModel.openPrivacy()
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
                    Accessible.onPressAction: root.viewModel.openTerms()
                    }
                }
            }
        }
    }

    readonly property Component modeSheet: Component {
        SettingsModeSheet {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }

    readonly property Component dnsSheet: Component {
        SettingsDnsSheet {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }

    readonly property Component resetSheet: Component {
        SettingsResetSheet {
            viewModel: root.viewModel
            onClosed: destroy()
        }
    }
}
