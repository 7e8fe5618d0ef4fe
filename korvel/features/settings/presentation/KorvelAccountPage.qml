import QtQuick
import QtQuick.Layouts
import Korvel

// Who is signed in and how, and the account's sessions; the profile row leads to profile editing.
KorvelScaffold {
    id: root

    property var route
    required property KorvelAccountViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "account"
            Layout.fillWidth: true
            title: Tr.account.title
            showBack: true
            onBack: root.viewModel.back()
        }

        KorvelPullToRefresh {
            Layout.fillWidth: true
            Layout.fillHeight: true
            refreshing: root.viewModel.refreshing
            onRefresh: root.viewModel.refresh()

            Flickable {
                id: list

                contentWidth: width
                contentHeight: body.implicitHeight + KorvelSizes.spaceXxl
                boundsBehavior: Flickable.DragOverBounds
                clip: true

                ColumnLayout {
                    id: body

                    x: KorvelSizes.spaceXl
                    y: KorvelSizes.spaceSm
                    width: list.width - 2 * KorvelSizes.spaceXl
                    spacing: KorvelSizes.spaceMd

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.account.title
                        Accessible.role: Accessible.Heading
                        Accessible.name: Tr.account.title
                        size: KorvelSizes.textHeading
                        weight: Font.Bold
                    }

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.account.tagline
                        Accessible.role: Accessible.StaticText
                        Accessible.name: Tr.account.tagline
                        mono: true
                        size: KorvelSizes.textLabel
                        color: KorvelTheme.tokens.inkMuted
                    }

                    Item {
                        id: profileRow

                        objectName: "account.profile"
                        Layout.fillWidth: true
                        implicitHeight: profileCard.implicitHeight
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: root.viewModel.email === "" ? root.viewModel.name
                            : Tr.settings.rowSemantics(root.viewModel.name, root.viewModel.email)
                        Accessible.focusable: true
                        Accessible.onPressAction: root.viewModel.openProfile()
                        Keys.onReturnPressed: root.viewModel.openProfile()
                        Keys.onEnterPressed: root.viewModel.openProfile()
                        Keys.onSpacePressed: root.viewModel.openProfile()

                        KorvelCard {
                            id: profileCard

                            anchors.fill: parent

                            RowLayout {
                                spacing: KorvelSizes.spaceMd

                                Rectangle {
                                    implicitWidth: 44
                                    implicitHeight: 44
                                    radius: KorvelSizes.radiusMd
                                    color: KorvelTheme.tokens.accent

                                    KorvelLabel {
                                        anchors.centerIn: parent
                                        text: root.viewModel.initials
                                        size: KorvelSizes.textTitle
                                        weight: Font.Bold
                                        color: KorvelTheme.tokens.onAccent
                                    }
                                }

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: KorvelSizes.spaceXxs

                                    KorvelLabel {
                                        Layout.fillWidth: true
                                        text: root.viewModel.name
                                        size: KorvelSizes.textTitle
                                        weight: Font.Bold
                                        elide: Text.ElideRight
                                    }

                                    KorvelLabel {
                                        Layout.fillWidth: true
                                        text: root.viewModel.email
                                        size: KorvelSizes.textSmall
                                        color: KorvelTheme.tokens.inkMuted
                                        elide: Text.ElideRight
                                    }
                                }

                                KorvelIcon {
                                    name: LayoutMirroring.enabled ? "chevLeft" : "chevRight"
                                    size: 16
                                    stroke: 1.8
                                    color: KorvelTheme.tokens.inkMuted
                                }
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.viewModel.openProfile()
                        }

                        KorvelFocusRing {}
                    }

                    GroupLabel {
                        label: Tr.account.sectionSignIn
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        padding: 0

                        Column {
                            KeyValue {
                                width: parent ? parent.width : 0
                                label: Tr.auth.emailLabel
                                value: root.viewModel.email
                            }

                            KeyValue {
                                width: parent ? parent.width : 0
                                label: Tr.account.signInMethod
                                value: Tr.account.signInMethodValue
                                last: true
                            }
                        }
                    }

                    GroupLabel {
                        label: root.viewModel.devicesCaption
                    }

                    KorvelCardNote {
                        objectName: "account.devicesNote"
                        Layout.fillWidth: true
                        visible: root.viewModel.devicesNote !== ""
                        text: root.viewModel.devicesNote
                        Accessible.role: Accessible.StaticText
                        Accessible.name: root.viewModel.devicesNote
                    }

                    KorvelCard {
                        Layout.fillWidth: true
                        visible: root.viewModel.devicesNote === ""
                        padding: 0

                        Column {
                            Repeater {
                                id: sessions

                                model: root.viewModel.sessions

                                SessionRow {
                                    required property int index
                                    width: parent ? parent.width : 0
                                    last: index === sessions.count - 1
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
    }

    // A section caption: upper-cased, small, monospaced and muted.
    component GroupLabel: KorvelLabel {
        property string label

        Layout.fillWidth: true
        Layout.topMargin: KorvelSizes.spaceSm
        text: label.toUpperCase()
        Accessible.role: Accessible.Heading
        Accessible.name: label
        mono: true
        size: KorvelSizes.textCaption
        color: KorvelTheme.tokens.inkMuted
    }

    // A label over its value, with a hairline under it unless it is the last.
    component KeyValue: Item {
        id: kv

        property string label
        property string value
        property bool last: false

        implicitHeight: kvColumn.implicitHeight + 2 * KorvelSizes.spaceMd
        Accessible.role: Accessible.ListItem
        Accessible.name: Tr.settings.rowSemantics(kv.label, kv.value)

        ColumnLayout {
            id: kvColumn

            x: KorvelSizes.inset
            y: KorvelSizes.spaceMd
            width: parent.width - 2 * KorvelSizes.inset
            spacing: KorvelSizes.spaceXxs

            KorvelLabel {
                Layout.fillWidth: true
                text: kv.label
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.inkSecondary
            }

            KorvelLabel {
                Layout.fillWidth: true
                text: kv.value
                mono: true
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkMuted
                elide: Text.ElideRight
            }
        }

        Rectangle {
            visible: !kv.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }

    // One session: a dot (positive for this device), the label over the meta line.
    component SessionRow: Item {
        id: row

        required property string label
        required property string meta
        required property bool current
        property bool last: false

        implicitHeight: rowLayout.implicitHeight + 2 * KorvelSizes.inset
        Accessible.role: Accessible.ListItem
        Accessible.name: Tr.settings.rowSemantics(row.label, row.meta)

        RowLayout {
            id: rowLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: row.current ? KorvelTheme.tokens.positive : KorvelTheme.tokens.inkMuted
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.label
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: row.meta
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }
}
