import QtQuick
import QtQuick.Layouts
import Korvel

// The vault list: the entry count, a search over sites and user names, the weak notice, how many
// stored items did not open, and one row per shown entry that opens it.
KorvelScaffold {
    id: root

    property var route
    required property KorvelVaultViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "vault"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
            trailing: KorvelIconButton {
                objectName: "vault.add"
                icon: "plus"
                label: Tr.vault.addEntry
                onTap: root.viewModel.add()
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

                KorvelLabel {
                    Layout.fillWidth: true
                    text: root.viewModel.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                }

                KorvelSearchField {
                    objectName: "vault.search"
                    Layout.fillWidth: true
                    hint: Tr.vault.searchHint
                    text: root.viewModel.searchText
                    onEdited: typed => root.viewModel.searchText = typed
                }

                Notice {
                    objectName: "vault.weak"
                    Layout.fillWidth: true
                    visible: root.viewModel.weakNotice !== ""
                    icon: "shield"
                    text: root.viewModel.weakNotice
                    showChevron: true
                }

                Notice {
                    objectName: "vault.unreadable"
                    Layout.fillWidth: true
                    visible: root.viewModel.unreadableNotice !== ""
                    icon: "lock"
                    text: root.viewModel.unreadableNotice
                }

                KorvelSpinner {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: KorvelSizes.spaceXl
                    visible: root.viewModel.state.loading && !root.viewModel.state.hasData
                }

                ColumnLayout {
                    objectName: "vault.error"
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceXl
                    visible: root.viewModel.state.hasError && !root.viewModel.state.loading
                    spacing: KorvelSizes.spaceSm

                    KorvelIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "search"
                        size: 28
                        stroke: 1.8
                        color: KorvelTheme.tokens.inkMuted
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.vault.loadFailed
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                        size: KorvelSizes.textTitle
                        weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: Tr.vault.loadFailedBody
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkMuted
                        wrapMode: Text.Wrap
                    }
                }

                KorvelCard {
                    Layout.fillWidth: true
                    visible: entries.count > 0
                    padding: 0

                    Column {
                        Repeater {
                            id: entries

                            model: root.viewModel.entries
                            delegate: EntryRow {}
                            onItemAdded: (index, item) => item.activated.connect(() => root.viewModel.open(item.entryId))
                        }
                    }
                }
            }
        }

        KorvelHomeIndicator {
            Layout.fillWidth: true
        }
    }

    // A framed line of text with an icon; it takes no taps.
    component Notice: Rectangle {
        id: notice

        property string icon
        property string text
        property bool showChevron: false

        implicitHeight: noticeLayout.implicitHeight + 2 * KorvelSizes.spaceMd
        color: "transparent"
        border.width: 1
        border.color: KorvelTheme.tokens.accent
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        RowLayout {
            id: noticeLayout

            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            spacing: KorvelSizes.spaceSm

            KorvelIcon {
                name: notice.icon
                size: 16
                stroke: 1.8
                color: notice.KorvelTheme.tokens.accent
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: notice.text
                size: KorvelSizes.textNote
                wrapMode: Text.Wrap
            }

            KorvelIcon {
                visible: notice.showChevron
                name: notice.LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                size: 14
                stroke: 1.8
                color: notice.KorvelTheme.tokens.inkMuted
            }
        }
    }

    // One entry: its initial, the site over the user name, the strength bar and a chevron.
    component EntryRow: Item {
        id: row

        required property var entryId
        required property string initial
        required property string site
        required property string username
        required property string strength
        required property int index

        signal activated()

        objectName: "vault.entry." + entryId
        width: parent ? parent.width : 0
        implicitHeight: rowLayout.implicitHeight + 2 * KorvelSizes.spaceMd

        activeFocusOnTab: true
        Keys.onReturnPressed: row.activated()
        Keys.onEnterPressed: row.activated()
        Keys.onSpacePressed: row.activated()

        Accessible.role: Accessible.Button
        Accessible.name: row.site
        Accessible.description: row.username
        Accessible.focusable: true
        Accessible.onPressAction: row.activated()

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.activated()
        }

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            anchors.leftMargin: KorvelSizes.inset
            anchors.rightMargin: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 32
                implicitHeight: 32
                radius: KorvelSizes.radiusSm
                color: row.KorvelTheme.tokens.surfaceAlt

                KorvelLabel {
                    anchors.centerIn: parent
                    text: row.initial
                    size: KorvelSizes.textBody
                    weight: Font.Bold
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.site
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.username
                    size: KorvelSizes.textSmall
                    color: row.KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }

            Rectangle {
                objectName: "vault.entry." + row.entryId + ".strength"
                implicitWidth: 3
                implicitHeight: 20
                color: row.strength === "strong" ? row.KorvelTheme.tokens.positive
                    : row.strength === "medium" ? row.KorvelTheme.tokens.accent : row.KorvelTheme.tokens.danger
            }

            KorvelIcon {
                name: row.LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                size: 14
                stroke: 1.8
                color: row.KorvelTheme.tokens.inkMuted
            }
        }

        // A hairline between rows: above every row but the first.
        Rectangle {
            visible: row.index > 0
            anchors.top: parent.top
            width: parent.width
            height: 1
            color: row.KorvelTheme.tokens.hairline
        }

        KorvelFocusRing {}
    }
}
