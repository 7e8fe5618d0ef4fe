import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// Every component of the design system on one page, in the colour set of the current appearance
// mode: a sheet to look the whole system over at once. Its four groups stand side by side as far
// as the window's width allows and wrap below each other on a narrower one; the page scrolls.
KorvelScaffold {
    id: gallery

    // The widest group but the charts, which take what is left.
    readonly property int groupWidth: 360
    readonly property int margin: 16
    readonly property int groupSpacing: 20

    implicitWidth: 1560
    implicitHeight: groups.implicitHeight + 2 * margin
    // A sheet of samples, not a page of text: it takes the whole window.
    contentMaxWidth: width

    component Caption: KorvelSectionHeader {
        Layout.fillWidth: true
    }

    component Swatch: Row {
        id: swatch

        property string name
        property color value

        spacing: 6

        Rectangle {
            width: 18
            height: 18
            color: swatch.value
            border.width: 1
            border.color: KorvelTheme.tokens.hairlineStrong
        }

        KorvelLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: swatch.name
            mono: true
            size: 9
            color: KorvelTheme.tokens.inkSecondary
        }
    }

    // A stand-in branch container with four branches, for the shell page sample.
    component SampleBranches: Item {
        id: branches

        property int currentIndex: 0

        KorvelNavBar {
            width: parent.width
            title: ["VPN", "eSIM", "Affiliate", "More"][branches.currentIndex]
        }
    }

    Flickable {
        id: page

        contentHeight: groups.implicitHeight + 2 * gallery.margin
        boundsBehavior: Flickable.StopAtBounds

        GridLayout {
            id: groups
            objectName: "gallery.groups"

            x: gallery.margin
            y: gallery.margin
            width: page.width - 2 * gallery.margin
            columns: Math.max(1, Math.min(4, Math.floor((width + gallery.groupSpacing) / (gallery.groupWidth + gallery.groupSpacing))))
            columnSpacing: gallery.groupSpacing
            rowSpacing: gallery.groupSpacing

            // Foundations: tokens, text styles, wordmark, icons.
            ColumnLayout {
                Layout.preferredWidth: gallery.groupWidth
                Layout.fillWidth: groups.columns === 1
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Caption { label: "Tokens · " + KorvelThemeProvider.mode }

                Grid {
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 6

                    Swatch { name: "background"; value: KorvelTheme.tokens.background }
                    Swatch { name: "surface"; value: KorvelTheme.tokens.surface }
                    Swatch { name: "surfaceAlt"; value: KorvelTheme.tokens.surfaceAlt }
                    Swatch { name: "surfaceSunken"; value: KorvelTheme.tokens.surfaceSunken }
                    Swatch { name: "ink"; value: KorvelTheme.tokens.ink }
                    Swatch { name: "inkSecondary"; value: KorvelTheme.tokens.inkSecondary }
                    Swatch { name: "inkMuted"; value: KorvelTheme.tokens.inkMuted }
                    Swatch { name: "inkFaint"; value: KorvelTheme.tokens.inkFaint }
                    Swatch { name: "hairline"; value: KorvelTheme.tokens.hairline }
                    Swatch { name: "hairlineStrong"; value: KorvelTheme.tokens.hairlineStrong }
                    Swatch { name: "accent"; value: KorvelTheme.tokens.accent }
                    Swatch { name: "accentWarm"; value: KorvelTheme.tokens.accentWarm }
                    Swatch { name: "positive"; value: KorvelTheme.tokens.positive }
                    Swatch { name: "danger"; value: KorvelTheme.tokens.danger }
                    Swatch { name: "live"; value: KorvelTheme.tokens.live }
                    Swatch { name: "signal"; value: KorvelTheme.tokens.signal }
                    Swatch { name: "onAccent"; value: KorvelTheme.tokens.onAccent }
                    Swatch { name: "scrim"; value: KorvelTheme.tokens.scrim }
                }

                Caption { label: "Text styles" }

                KorvelLabel { text: "Sans 16 · One tunnel. One identity."; size: 16 }
                KorvelLabel { text: "Sans 14 medium · <b>markup stays text</b>"; size: 14; weight: Font.Medium }
                KorvelLabel { text: "MONO 11 · 0.08 · 123.4 KB/S"; mono: true; size: 11; letter: 0.08 }
                KorvelLabel { text: "MONO 9 · 0.18 · SECTION"; mono: true; size: 9; letter: 0.18; color: KorvelTheme.tokens.inkMuted }

                Caption { label: "Wordmark · copy decks" }

                Repeater {
                    model: ["editorial", "technical", "bold"]

                    delegate: RowLayout {
                        id: toneRow

                        required property string modelData

                        Layout.fillWidth: true
                        spacing: 12

                        KorvelWordmark { tone: toneRow.modelData }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: KorvelThemeProvider.copyOf(toneRow.modelData).tagline
                            size: 12
                            color: KorvelTheme.tokens.inkSecondary
                            elide: Text.ElideRight
                        }
                    }
                }

                Caption { label: "Icons" }

                // Six to a row, so that the longest name ("errorOutline") fits under its glyph.
                Grid {
                    columns: 6
                    columnSpacing: 4
                    rowSpacing: 8

                    Repeater {
                        model: ["shield", "sim", "key", "mask", "bot", "globe", "settings", "chevRight", "chevLeft",
                            "chevDown", "check", "plus", "x", "copy", "search", "dot", "eye", "eyeOff", "lock", "user",
                            "mail", "phone", "card", "zap", "refresh", "signal", "share", "more", "warning", "split", "help",
                            "sun", "moon", "desktop", "play", "house", "checkCircle", "info", "qr",
                            "speedometer", "server", "errorOutline", "bell", "route", "rule", "trash", "reload"]

                        delegate: Column {
                            id: cell

                            required property string modelData
                            required property int index

                            width: 56
                            spacing: 3

                            KorvelIcon {
                                anchors.horizontalCenter: parent.horizontalCenter
                                name: cell.modelData
                                size: 24
                                color: cell.index % 4 === 3 ? KorvelTheme.tokens.inkMuted
                                    : (cell.index % 4 === 1 ? "#ff4200" : KorvelTheme.tokens.ink)
                            }

                            KorvelLabel {
                                objectName: "gallery.iconName"
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: cell.modelData
                                mono: true
                                size: 7
                                letter: 0
                                color: KorvelTheme.tokens.inkMuted
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                Caption { label: "Large icons" }

                Row {
                    spacing: 12

                    Repeater {
                        model: ["lock", "refresh", "eyeOff", "sim", "phone"]

                        delegate: KorvelIcon {
                            required property string modelData

                            name: modelData
                            size: 48
                            color: KorvelTheme.tokens.ink
                        }
                    }
                }
            }

            // Controls: buttons, card, chips, rows, inputs, bars.
            ColumnLayout {
                Layout.preferredWidth: gallery.groupWidth
                Layout.fillWidth: groups.columns === 1
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Caption { label: "Buttons" }

                Repeater {
                    model: ["primary", "secondary", "ghost", "outline", "danger", "tonal", "dangerFilled", "dangerQuiet"]

                    delegate: RowLayout {
                        id: variantRow

                        required property string modelData

                        spacing: 8

                        KorvelBtn { label: variantRow.modelData; variant: variantRow.modelData; size: "md" }
                        KorvelBtn { label: "Disabled"; variant: variantRow.modelData; size: "md"; disabled: true }
                        KorvelBtn { label: "Go"; variant: variantRow.modelData; size: "sm"; icon: "zap" }
                    }
                }

                KorvelBtn {
                    Layout.fillWidth: true
                    fullWidth: true
                    label: "Connect"
                    tone: "bold"
                    icon: "zap"
                }

                KorvelBtn {
                    Layout.preferredWidth: 200
                    label: "A label far too long for this narrow button"
                    variant: "secondary"
                    icon: "chevRight"
                }

                Caption { label: "Card · chips" }

                KorvelCard {
                    Layout.fillWidth: true

                    Column {
                        spacing: 8

                        KorvelLabel { text: "External proof"; weight: Font.DemiBold }

                        Row {
                            spacing: 6

                            KorvelChip {
                                label: "Live"
                                color: KorvelTheme.tokens.live
                                leading: Rectangle { width: 6; height: 6; radius: 3; color: KorvelTheme.tokens.live }
                            }
                            KorvelChip { label: "Current device"; color: KorvelTheme.tokens.accent }
                            KorvelChip { label: "Failed"; color: KorvelTheme.tokens.danger }
                            KorvelChip { width: 60; label: "Clipped chip label"; color: KorvelTheme.tokens.inkMuted }
                        }
                    }
                }

                Caption { label: "Rows" }

                KorvelCard {
                    Layout.fillWidth: true
                    padding: 0

                    Column {
                        KorvelRow {
                            width: parent.width
                            title: "Devices"
                            subtitle: "3 active sessions on this account"
                            value: "3"
                            tappable: true
                            trailing: KorvelIcon { name: "chevRight"; size: 16; color: KorvelTheme.tokens.inkMuted }
                        }
                        KorvelRow {
                            width: parent.width
                            title: "Notifications"
                            trailing: KorvelIcon { name: "chevRight"; size: 16; color: KorvelTheme.tokens.inkMuted }
                        }
                        KorvelRow {
                            width: parent.width
                            title: "Sign out"
                            last: true
                            trailing: KorvelIcon { name: "x"; size: 16; color: KorvelTheme.tokens.danger }
                        }
                    }
                }

                Caption { label: "Inputs" }

                KorvelInput {
                    Layout.fillWidth: true
                    label: "Email"
                    hint: "you@example.com"
                }

                KorvelInput {
                    Layout.fillWidth: true
                    label: "Server link"
                    text: "vless://<b>not bold</b>@example.org:443"
                    trailing: KorvelIcon { name: "copy"; size: 16; color: KorvelTheme.tokens.inkMuted }
                }

                KorvelInput {
                    Layout.fillWidth: true
                    label: "Message"
                    maxLines: 3
                    text: "A multi-line field wraps its text over as many lines as it is tall, and keeps markup such as <i>this</i> as plain text."
                }

                Caption { label: "Navigation bars" }

                KorvelNavBar {
                    Layout.fillWidth: true
                    title: "Server picker"
                    showBack: true
                    trailing: KorvelIcon { name: "plus"; size: 18; color: KorvelTheme.tokens.accent }
                }

                KorvelNavBar {
                    Layout.fillWidth: true
                    title: "Centred title"
                }
            }

            // Widgets and frames: charts, ribbon, asynchronous faces, shell.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Caption { label: "Live throughput · connected" }

                KorvelNetworkGraph {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 160
                    connected: true
                    downSamples: [0, 12000, 34000, 52000, 48000, 61000, 72000, 69000, 80000, 64000, 58000, 70000,
                        90000, 84000, 76000, 81000, 66000, 54000, 62000, 71000, 88000, 92000, 86000, 74000, 69000,
                        73000, 80000, 85000, 78000, 70000, 66000, 72000, 79000, 83000, 87000, 80000, 76000, 71000,
                        75000, 82000]
                    upSamples: [0, 3000, 8000, 12000, 9000, 11000, 14000, 13000, 16000, 12000, 10000, 13000, 18000,
                        17000, 15000, 16000, 12000, 10000, 11000, 14000, 17000, 19000, 17000, 14000, 13000, 14000,
                        16000, 17000, 15000, 14000, 12000, 14000, 15000, 16000, 18000, 16000, 15000, 14000, 15000,
                        16000]
                }

                Caption { label: "Live throughput · not connected" }

                KorvelNetworkGraph {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 160
                    downSamples: Array(40).fill(0)
                    upSamples: Array(40).fill(0)
                }

                Caption { label: "Hourly traffic" }

                KorvelHourlyTrafficChart {
                    Layout.fillWidth: true
                    start: new Date(2026, 0, 1, 22, 0, 0)
                    downHourly: [120e6, 80e6, 20e6, 5e6, 0, 0, 1e6, 40e6, 210e6, 330e6, 280e6, 190e6, 160e6, 240e6,
                        300e6, 350e6, 420e6, 380e6, 260e6, 150e6, 90e6, 400e3, 60e6, 140e6]
                    upHourly: [20e6, 10e6, 4e6, 1e6, 0, 0, 0, 8e6, 30e6, 50e6, 40e6, 30e6, 20e6, 35e6, 45e6, 60e6,
                        70e6, 55e6, 40e6, 25e6, 15e6, 300e3, 10e6, 30e6]
                }

                KorvelHourlyTrafficChart {
                    Layout.fillWidth: true
                    upHourly: []
                    downHourly: []
                }

                Caption { label: "Ribbon" }

                KorvelRibbon {}

                Caption { label: "Asynchronous value · loading, error, data" }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    KorvelAsyncRetry {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 110
                        loading: true
                    }

                    KorvelAsyncRetry {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 110
                        hasError: true
                        errorTransient: false
                    }

                    KorvelAsyncRetry {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 110
                        hasData: true
                        content: KorvelLabel { text: "3 eSIMs"; horizontalAlignment: Text.AlignHCenter; verticalAlignment: Text.AlignVCenter }
                    }
                }

                Caption { label: "Shell page" }

                KorvelShellPage {
                    id: sampleShell

                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    currentIndex: 1
                    navigationShell: SampleBranches { currentIndex: sampleShell.currentIndex }
                    onBranchRequested: index => currentIndex = index
                }
            }

            // Screen pieces: sheet, dialog, snackbar, pull to refresh, copy, QR code, search.
            ColumnLayout {
                Layout.preferredWidth: gallery.groupWidth
                Layout.fillWidth: groups.columns === 1
                Layout.alignment: Qt.AlignTop
                spacing: 8

                Caption { label: "Sheet · error shown" }

                Rectangle {
                    id: sheetFrame
                    Layout.fillWidth: true
                    // Tall enough for the whole sample sheet with the margin a sheet keeps above it.
                    Layout.preferredHeight: 400
                    color: KorvelTheme.tokens.scrim

                    // Popups open in a window: this one opens once the gallery is shown in one.
                    Timer {
                        running: sheetFrame.Window.window !== null
                        interval: 0
                        onTriggered: gallerySheet.open()
                    }

                    KorvelSheet {
                        id: gallerySheet
                        objectName: "gallery.sheet"
                        title: "Sign out this device?"

                        parent: sheetFrame
                        modal: false
                        closePolicy: T.Popup.NoAutoClose

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: "Sign out this device?"
                            size: KorvelSizes.textTitle
                            weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: "MacBook Pro will be signed out and must sign in again to use your account."
                            size: KorvelSizes.textBody
                            color: KorvelTheme.tokens.inkSecondary
                            wrapMode: Text.Wrap
                        }
                        KorvelLabel {
                            Layout.fillWidth: true
                            text: "Network error. Check your connection and try again."
                            size: KorvelSizes.textSmall
                            color: KorvelTheme.tokens.danger
                            wrapMode: Text.Wrap
                        }
                        KorvelBtn { fullWidth: true; label: "Sign out"; variant: "danger" }
                        KorvelBtn { fullWidth: true; label: "Cancel"; variant: "ghost" }
                    }
                }

                Caption { label: "Confirmation dialog" }

                Rectangle {
                    id: dialogFrame
                    Layout.fillWidth: true
                    Layout.preferredHeight: 360
                    color: KorvelTheme.tokens.scrim

                    Timer {
                        running: dialogFrame.Window.window !== null
                        interval: 0
                        onTriggered: galleryDialog.open()
                    }

                    KorvelConfirmDialog {
                        id: galleryDialog
                        objectName: "gallery.dialog"

                        parent: dialogFrame
                        modal: false
                        closePolicy: T.Popup.NoAutoClose
                        title: "Reset VPN?"
                        body: "This disconnects the tunnel and restores protocol, region, and auto-connect to defaults."
                        confirmLabel: "Reset"
                        cancelLabel: "Cancel"
                        danger: true
                    }
                }

                Caption { label: "Snackbar" }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 140

                    KorvelSnackbarHost {}

                    Component.onCompleted: SnackbarQueue.show("Address copied", 3600000)
                }

                Caption { label: "Pull to refresh · refreshing" }

                KorvelPullToRefresh {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 150
                    refreshing: true

                    ListView {
                        model: ["MacBook Pro", "Pixel 8", "Firefox on Linux"]
                        delegate: KorvelRow {
                            required property string modelData
                            width: ListView.view.width
                            title: modelData
                            subtitle: "DE  ·  203.0.113.7  ·  3h ago"
                        }
                    }
                }

                Caption { label: "Copy · idle and copied" }

                Row {
                    spacing: KorvelSizes.spaceSm

                    KorvelCopyButton { value: "KORVEL-7Q2"; label: "COPY"; copiedLabel: "COPIED" }
                    KorvelCopyButton {
                        value: "KORVEL-7Q2"
                        label: "COPY"
                        copiedLabel: "COPIED"
                        duration: 3600000
                        Component.onCompleted: copy()
                    }
                }

                Caption { label: "Switch · on, off, display only · icon button" }

                Row {
                    spacing: KorvelSizes.spaceSm

                    KorvelSwitch { checked: true; label: "On" }
                    KorvelSwitch { label: "Off" }
                    KorvelSwitch { interactive: false; label: "Shown only" }
                    KorvelIconButton { icon: "refresh"; label: "Refresh" }
                    KorvelIconButton { icon: "copy"; label: "Copy"; disabled: true }
                }

                Caption { label: "QR code" }

                Rectangle {
                    implicitWidth: qr.width + 2 * KorvelSizes.inset
                    implicitHeight: qr.height + 2 * KorvelSizes.inset
                    color: "white"
                    border.width: 1
                    border.color: KorvelTheme.tokens.hairline

                    KorvelQrCode {
                        id: qr
                        x: KorvelSizes.inset
                        y: KorvelSizes.inset
                        width: 150
                        height: 150
                        text: "LPA:1$smdp.example.com$MATCHING-CODE-0123"
                    }
                }

                Caption { label: "Search field · empty and filled" }

                KorvelSearchField { Layout.fillWidth: true; hint: "Search countries" }
                KorvelSearchField { Layout.fillWidth: true; hint: "Search countries"; text: "Japan" }
            }
        }
    }
}
