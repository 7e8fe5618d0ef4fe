import QtQuick
import QtQuick.Layouts
import Korvel

// The signed-in account as the back end knows it (an identity card and three detail rows) and
// its sign-in sessions; read-only. The two blocks load and fail apart. A screen reader reads the
// card, each detail and each session as one text.
KorvelScaffold {
    id: root

    property var route
    required property KorvelIdentityViewModel viewModel

    ColumnLayout {
        spacing: 0

        KorvelNavBar {
            objectName: "identity"
            Layout.fillWidth: true
            showBack: true
            onBack: root.viewModel.back()
            trailing: Item {
                objectName: "identity.create"
                implicitWidth: 40
                implicitHeight: 40
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: Tr.identity.createNewIdentity
                Accessible.focusable: true
                Accessible.onPressAction: root.viewModel.createIdentity()
                Keys.onReturnPressed: root.viewModel.createIdentity()
                Keys.onSpacePressed: root.viewModel.createIdentity()

                KorvelIcon {
                    anchors.centerIn: parent
                    name: "plus"
                    size: 20
                    stroke: 1.8
                    color: KorvelTheme.tokens.accent
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.viewModel.createIdentity()
                }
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

            ColumnLayout {
                id: body

                x: KorvelSizes.spaceXl
                y: KorvelSizes.spaceSm
                width: page.width - 2 * KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceMd

                KorvelLabel {
                    Layout.fillWidth: true
                    text: Tr.identity.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    size: KorvelSizes.textHeading
                    weight: Font.Bold
                }

                KorvelAsyncRetry {
                    Layout.fillWidth: true
                    state: root.viewModel.state
                    loadingText: Tr.common.loading
                    onRetry: root.viewModel.retryUser()
                    content: IdentityBody {
                        viewModel: root.viewModel
                    }
                }

                KorvelSectionHeader {
                    Layout.fillWidth: true
                    Layout.topMargin: KorvelSizes.spaceSm
                    label: Tr.identity.sessions
                    Accessible.role: Accessible.Heading
                    Accessible.name: label
                }

                KorvelAsyncRetry {
                    Layout.fillWidth: true
                    state: root.viewModel.sessions.state
                    loadingText: Tr.common.loading
                    onRetry: root.viewModel.retrySessions()
                    content: KorvelCard {
                        padding: 0

                        Column {
                            KorvelLabel {
                                visible: sessions.count === 0
                                width: parent ? parent.width : 0
                                padding: KorvelSizes.inset
                                text: Tr.identity.noActiveSessions
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                size: KorvelSizes.textNote
                                color: KorvelTheme.tokens.inkMuted
                            }

                            Repeater {
                                id: sessions

                                model: root.viewModel.sessions

                                SessionRow {
                                    id: sessionRow

                                    required property int index
                                    width: parent ? parent.width : 0
                                    last: sessionRow.index === sessions.count - 1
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

    // The status line, the identity card and the three detail rows.
    component IdentityBody: ColumnLayout {
        id: identity

        required property KorvelIdentityViewModel viewModel

        spacing: KorvelSizes.spaceMd

        KorvelLabel {
            Layout.fillWidth: true
            text: identity.viewModel.statusLine
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            mono: true
            size: KorvelSizes.textLabel
            color: KorvelTheme.tokens.inkMuted
            elide: Text.ElideRight
        }

        Rectangle {
            objectName: "identity.card"
            Layout.fillWidth: true
            // A card of fixed ratio keeps to a card's size on a wide window.
            Layout.maximumWidth: KorvelSizes.ratioCardWidth
            Layout.preferredHeight: width / 1.6
            radius: KorvelSizes.radiusLg
            color: KorvelTheme.tokens.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: Spoken.phrase([Tr.identity.cardEyebrow, identity.viewModel.displayName,
                Tr.identity.cardType, identity.viewModel.userId, identity.viewModel.cardLocale,
                identity.viewModel.createdDate])

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: KorvelSizes.spaceXl
                spacing: KorvelSizes.spaceXs

                RowLayout {
                    Layout.fillWidth: true

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: KorvelSizes.spaceXs

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: Tr.identity.cardEyebrow
                            mono: true
                            size: KorvelSizes.textLabel
                            color: "#111111"
                        }

                        KorvelLabel {
                            Layout.fillWidth: true
                            text: identity.viewModel.displayName
                            size: KorvelSizes.textTitle
                            weight: Font.Bold
                            color: "#111111"
                            elide: Text.ElideRight
                        }
                    }

                    KorvelLabel {
                        Layout.alignment: Qt.AlignTop
                        text: Tr.identity.cardType
                        mono: true
                        size: KorvelSizes.textLabel
                        color: "#111111"
                    }
                }

                Item {
                    Layout.fillHeight: true
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: identity.viewModel.userId
                    mono: true
                    size: KorvelSizes.textSmall
                    color: "#111111"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                RowLayout {
                    Layout.fillWidth: true

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: identity.viewModel.cardLocale
                        mono: true
                        size: KorvelSizes.textLabel
                        color: "#111111"
                    }

                    KorvelLabel {
                        text: identity.viewModel.createdDate
                        mono: true
                        size: KorvelSizes.textLabel
                        color: "#111111"
                    }
                }
            }
        }

        KorvelCard {
            Layout.fillWidth: true
            padding: 0

            Column {
                DetailRow {
                    width: parent ? parent.width : 0
                    icon: "mail"
                    label: Tr.identity.rows.email
                    value: identity.viewModel.email
                    note: identity.viewModel.emailNote
                }
                DetailRow {
                    width: parent ? parent.width : 0
                    icon: "card"
                    label: Tr.identity.rows.userId
                    value: identity.viewModel.userId
                    note: identity.viewModel.userIdNote
                }
                DetailRow {
                    width: parent ? parent.width : 0
                    icon: "phone"
                    label: Tr.identity.rows.locale
                    value: identity.viewModel.locale
                    note: identity.viewModel.activityNote
                    last: true
                }
            }
        }
    }

    // A small square holding an icon.
    component IconBox: Rectangle {
        id: box

        property string icon
        property color tint: KorvelTheme.tokens.ink

        implicitWidth: 32
        implicitHeight: 32
        radius: KorvelSizes.radiusSm
        color: KorvelTheme.tokens.surfaceAlt

        KorvelIcon {
            anchors.centerIn: parent
            name: box.icon
            size: 16
            stroke: 1.8
            color: box.tint
        }
    }

    // One detail of the account: an icon, the label, the value and a note.
    component DetailRow: Item {
        id: detail

        property string icon
        property string label
        property string value
        property string note
        property bool last: false

        implicitHeight: detailLayout.implicitHeight + 2 * KorvelSizes.inset

        RowLayout {
            id: detailLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            IconBox {
                Layout.alignment: Qt.AlignTop
                icon: detail.icon
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                Accessible.role: Accessible.StaticText
                Accessible.name: Spoken.phrase([detail.label + " " + detail.value, detail.note])

                KorvelLabel {
                    Layout.fillWidth: true
                    text: detail.label
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: detail.value
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: detail.note
                    size: KorvelSizes.textSmall
                    color: KorvelTheme.tokens.inkMuted
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            visible: !detail.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }

    // One sign-in session: this device's in the accent colour.
    component SessionRow: Item {
        id: session

        required property bool current
        required property string caption
        required property string deviceLine
        required property string lastLine
        property bool last: false

        implicitHeight: sessionLayout.implicitHeight + 2 * KorvelSizes.inset

        RowLayout {
            id: sessionLayout

            anchors.fill: parent
            anchors.margins: KorvelSizes.inset
            spacing: KorvelSizes.spaceMd

            IconBox {
                Layout.alignment: Qt.AlignTop
                icon: "phone"
                tint: session.current ? KorvelTheme.tokens.accent : KorvelTheme.tokens.ink
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceXxs
                Accessible.role: Accessible.StaticText
                Accessible.name: Spoken.phrase([session.caption, session.deviceLine, session.lastLine])

                KorvelLabel {
                    Layout.fillWidth: true
                    text: session.caption
                    mono: true
                    size: KorvelSizes.textLabel
                    color: session.current ? KorvelTheme.tokens.accent : KorvelTheme.tokens.inkMuted
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: session.deviceLine
                    size: KorvelSizes.textBody
                    weight: Font.DemiBold
                    elide: Text.ElideRight
                }

                KorvelLabel {
                    Layout.fillWidth: true
                    text: session.lastLine
                    mono: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.inkMuted
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            visible: !session.last
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: KorvelTheme.tokens.hairline
        }
    }
}
