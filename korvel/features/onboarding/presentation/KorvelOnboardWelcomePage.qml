import QtQuick
import QtQuick.Layouts
import Korvel

// The welcome screen: the brand header, the two-slide carousel (hidden while the e-mail field has
// the focus) and the ways in: a sign-in link by e-mail, a pasted link and Google.
KorvelScaffold {
    id: root

    property var route
    required property KorvelOnboardWelcomeViewModel viewModel

    readonly property string tone: KorvelThemeProvider.tone
    // The e-mail field has the focus: the carousel and its dots give way to the form.
    property bool typing: false

    Item {
        anchors.fill: parent

        // Escape gives up a Google sign-in that waits for the browser, else goes back.
        Shortcut {
            sequence: "Esc"
            enabled: root.visible && (root.viewModel.googleWaiting || root.viewModel.canGoBack)
            onActivated: root.viewModel.googleWaiting ? root.viewModel.cancelGoogleSignIn() : root.viewModel.back()
        }

        // A tap outside the e-mail field takes the focus from it.
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => {
                root.forceActiveFocus();
                mouse.accepted = false;
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                objectName: "welcome.header"
                Layout.fillWidth: true
                Layout.leftMargin: KorvelSizes.spaceXxl
                Layout.rightMargin: KorvelSizes.spaceXxl
                Layout.topMargin: KorvelSizes.spaceMd
                spacing: KorvelSizes.spaceXs

                // Back to where the guest came from, when there is such a place.
                KorvelIconButton {
                    id: back

                    objectName: "welcome.back"
                    visible: root.viewModel.canGoBack
                    Layout.leftMargin: -KorvelSizes.spaceMd
                    implicitWidth: 34
                    implicitHeight: 34
                    icon: back.LayoutMirroring.enabled ? "chevRight" : "chevLeft"
                    iconSize: 18
                    label: Tr.common.back
                    onTap: root.viewModel.back()
                }
                KorvelWordmark {
                    size: 16
                    tone: root.tone
                }
                Item {
                    Layout.fillWidth: true
                }
                KorvelLabel {
                    text: "◉"
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.accent
                }
                KorvelLabel {
                    text: Tr.onboarding.welcome.privacyInfra
                    mono: true
                    size: KorvelSizes.textLabel
                    letter: 0.14
                    color: KorvelTheme.tokens.inkMuted
                }
            }

            // The carousel and, under a spacer, its dots; the carousel takes ten parts of the free
            // height against one part of spacer and collapses while the e-mail field has the focus.
            Item {
                id: stage

                Layout.fillWidth: true
                Layout.fillHeight: true

                Item {
                    id: carousel

                    objectName: "welcome.carousel"
                    width: stage.width
                    height: root.typing ? 0 : Math.min(480, Math.max(0, stage.height - dotsRow.height - 18) * 10 / 11)
                    clip: true
                    visible: height > 0

                    Behavior on height {
                        NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
                    }

                    Slide {
                        active: root.viewModel.page === 0
                        restingOffset: -0.24
                        HeroSlide {
                            anchors.fill: parent
                        }
                    }
                    Slide {
                        active: root.viewModel.page === 1
                        restingOffset: 0.24
                        TrustSlide {
                            anchors.fill: parent
                        }
                    }
                }

                Row {
                    id: dotsRow

                    objectName: "welcome.dots"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 18
                    visible: !root.typing
                    spacing: 1

                    Repeater {
                        model: 2

                        Item {
                            id: dot

                            required property int index
                            readonly property bool current: root.viewModel.page === dot.index

                            objectName: "welcome.dot." + dot.index
                            width: 20
                            height: 44
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: (dot.index + 1) + " / 2"
                            Keys.onReturnPressed: root.viewModel.selectPage(dot.index)
                            Keys.onEnterPressed: root.viewModel.selectPage(dot.index)
                            Keys.onSpacePressed: root.viewModel.selectPage(dot.index)

                            Rectangle {
                                anchors.centerIn: parent
                                width: dot.current ? 18 : 6
                                height: 6
                                radius: 3
                                color: dot.current ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
                                Behavior on width { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                                Behavior on color { ColorAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: root.viewModel.selectPage(dot.index)
                            }
                            KorvelFocusRing {}
                        }
                    }
                }
            }

            Loader {
                id: form

                Layout.fillWidth: true
                Layout.leftMargin: KorvelSizes.spaceXxl
                Layout.rightMargin: KorvelSizes.spaceXxl
                Layout.bottomMargin: 40
                sourceComponent: root.viewModel.sentTo === "" ? root.authBlock : root.sentCard
            }
        }

        // While Google sign-in waits for the browser: what to do there, and a way out, in the gap
        // under the form, so that nothing above it moves.
        RowLayout {
            objectName: "welcome.googleWaiting"
            visible: root.viewModel.googleWaiting
            x: form.x
            y: form.y + form.height + (form.Layout.bottomMargin - height) / 2
            width: form.width
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                Layout.fillWidth: true
                text: Tr.auth.googleWaiting
                size: KorvelSizes.textMeta
                color: KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            KorvelTextButton {
                objectName: "welcome.googleCancel"
                label: Tr.common.cancel
                onTap: root.viewModel.cancelGoogleSignIn()
            }
        }
    }

    // A slide of the carousel: at rest in place while active, else shifted aside and transparent.
    component Slide: Item {
        id: slide

        property bool active
        property real restingOffset

        width: carousel.width
        height: carousel.height
        x: slide.active ? 0 : slide.restingOffset * width
        opacity: slide.active ? 1 : 0
        enabled: slide.active
        Behavior on x { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
    }

    component HeroSlide: ColumnLayout {
        spacing: 0

        KorvelLabel {
            objectName: "welcome.hero.headline"
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXxl
            Layout.rightMargin: KorvelSizes.spaceXxl
            Layout.topMargin: KorvelSizes.spaceXxl
            textFormat: Text.StyledText
            size: 40
            weight: root.tone === "editorial" ? Font.Medium : Font.Bold
            letter: -0.035
            lineHeightFactor: 0.95
            wrapMode: Text.Wrap
            text: {
                const hero = Tr.onboarding.welcome.hero;
                if (root.tone === "editorial")
                    return root.accented(hero.editorial.line1, hero.editorial.accent, "", true);
                if (root.tone === "bold")
                    return root.accented(hero.bold.line1, hero.bold.accent, "", false);
                return root.accented(hero.technical.line1, hero.technical.accent, "", false);
            }
        }

        KorvelLabel {
            Layout.preferredWidth: Math.min(320, parent.width - 2 * KorvelSizes.spaceXxl)
            Layout.leftMargin: KorvelSizes.spaceXxl
            Layout.topMargin: 14
            text: KorvelThemeProvider.copy.pitch
            size: KorvelSizes.textNote
            lineHeightFactor: 1.5
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            Layout.bottomMargin: root.tone === "bold" ? 20 : 16

            KorvelRibbon {
                anchors.centerIn: parent
                width: 300
                height: 60
            }
        }
    }

    component TrustSlide: ColumnLayout {
        spacing: 0

        KorvelLabel {
            objectName: "welcome.trust.headline"
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXxl
            Layout.rightMargin: KorvelSizes.spaceXxl
            Layout.topMargin: KorvelSizes.spaceXxl
            textFormat: Text.StyledText
            size: 32
            weight: root.tone === "editorial" ? Font.Medium : Font.Bold
            letter: -0.03
            lineHeightFactor: 0.98
            wrapMode: Text.Wrap
            text: {
                const trust = Tr.onboarding.welcome.trust;
                if (root.tone === "editorial")
                    return root.accented(trust.editorial.part1, trust.editorial.accent, trust.editorial.part2, true);
                if (root.tone === "bold")
                    return root.accented(trust.bold.part1, trust.bold.accent, "", false);
                return root.accented(trust.technical.part1, trust.technical.accent, "", false);
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: KorvelSizes.spaceXxl
            Layout.rightMargin: KorvelSizes.spaceXxl
            Layout.topMargin: 14
            spacing: 8

            Repeater {
                model: {
                    const pillars = Tr.onboarding.welcome.pillars;
                    const set = root.tone === "editorial" ? pillars.editorial
                        : (root.tone === "bold" ? pillars.bold : pillars.technical);
                    return [
                        {"number": pillars.n1, "title": set.p1.title, "body": set.p1.body},
                        {"number": pillars.n2, "title": set.p2.title, "body": set.p2.body},
                        {"number": pillars.n3, "title": set.p3.title, "body": set.p3.body},
                    ];
                }

                KorvelCard {
                    id: pillar

                    required property var modelData

                    Layout.fillWidth: true

                    RowLayout {
                        spacing: 12

                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 30
                            implicitHeight: 30
                            color: KorvelTheme.tokens.accent

                            KorvelLabel {
                                anchors.centerIn: parent
                                text: pillar.modelData.number
                                mono: true
                                size: KorvelSizes.textMeta
                                weight: Font.DemiBold
                                color: "white"
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            KorvelLabel {
                                Layout.fillWidth: true
                                text: pillar.modelData.title
                                size: KorvelSizes.textNote
                                weight: Font.DemiBold
                                wrapMode: Text.Wrap
                            }
                            KorvelLabel {
                                Layout.fillWidth: true
                                text: pillar.modelData.body
                                size: KorvelSizes.textMeta
                                lineHeightFactor: 1.45
                                color: KorvelTheme.tokens.inkSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>");
    }

    // A headline as styled text: `before` in the ink colour, `accent` in the accent colour (in the
    // editorial tone italic at the regular weight), then `after`; every part is escaped.
    function accented(before: string, accent: string, after: string, editorial: bool): string {
        const emphasis = editorial ? "<i><span style='font-weight:400'>" + root.escaped(accent) + "</span></i>"
                                   : root.escaped(accent);
        return root.escaped(before) + "<font color='" + KorvelTheme.tokens.accent + "'>" + emphasis + "</font>"
            + root.escaped(after);
    }

    readonly property Component authBlock: Component {
        ColumnLayout {
            spacing: KorvelSizes.spaceSm

            Component.onDestruction: root.typing = false

            KorvelInput {
                id: emailField

                objectName: "welcome.email"
                Layout.fillWidth: true
                label: Tr.auth.emailLabel
                hint: Tr.auth.emailPlaceholder
                keyboardType: Qt.ImhEmailCharactersOnly
                textInputAction: Qt.EnterKeyGo
                text: root.viewModel.email
                onEdited: text => root.viewModel.email = text
                onAccepted: root.viewModel.sendMagicLink()
                onFieldFocusedChanged: root.typing = emailField.fieldFocused
            }

            KorvelBtn {
                objectName: "welcome.send"
                Layout.fillWidth: true
                fullWidth: true
                variant: "primary"
                tone: root.tone
                icon: "chevRight"
                label: root.viewModel.busy ? Tr.support.sheet.sending : Tr.auth.emailMeMagicLink
                disabled: !root.viewModel.canSend
                onTap: root.viewModel.sendMagicLink()
            }

            KorvelBtn {
                objectName: "welcome.paste"
                Layout.fillWidth: true
                fullWidth: true
                variant: "ghost"
                tone: root.tone
                label: "Paste login link"
                disabled: root.viewModel.busy
                onTap: root.viewModel.pasteLoginLink()
            }

            KorvelLabel {
                objectName: "welcome.error"
                Layout.fillWidth: true
                visible: root.viewModel.error !== ""
                text: root.viewModel.error
                size: KorvelSizes.textSmall
                color: KorvelTheme.tokens.danger
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: KorvelSizes.spaceXs
                Layout.bottomMargin: KorvelSizes.spaceXs
                spacing: KorvelSizes.spaceMd

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KorvelTheme.tokens.hairline
                }
                KorvelLabel {
                    text: Tr.auth.or
                    mono: true
                    size: KorvelSizes.textCaption
                    letter: 0.2
                    weight: Font.Medium
                    color: KorvelTheme.tokens.inkMuted
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: KorvelTheme.tokens.hairline
                }
            }

            GoogleButton {
                Layout.fillWidth: true
            }
        }
    }

    readonly property Component sentCard: Component {
        Rectangle {
            objectName: "welcome.sentCard"
            implicitHeight: sentRow.implicitHeight + 2 * KorvelSizes.inset
            color: KorvelTheme.tokens.surface
            border.width: 1
            border.color: KorvelTheme.tokens.positive

            RowLayout {
                id: sentRow

                x: KorvelSizes.inset
                y: KorvelSizes.inset
                width: parent.width - 2 * KorvelSizes.inset
                spacing: KorvelSizes.spaceMd

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 32
                    implicitHeight: 32
                    color: KorvelTheme.tokens.positive

                    KorvelIcon {
                        anchors.centerIn: parent
                        name: "check"
                        size: 16
                        stroke: 1.8
                        color: "white"
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: KorvelSizes.spaceSm

                    KorvelLabel {
                        Layout.fillWidth: true
                        text: Tr.auth.magicLinkSent.title
                        size: KorvelSizes.textTitle
                        weight: Font.DemiBold
                    }
                    KorvelLabel {
                        objectName: "welcome.sentBody"
                        Layout.fillWidth: true
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        size: KorvelSizes.textNote
                        color: KorvelTheme.tokens.inkSecondary
                        text: {
                            const address = root.viewModel.sentTo;
                            const composed = Tr.auth.magicLinkSent.body(address);
                            const pieces = composed.split(address);
                            if (pieces.length !== 2)
                                return root.escaped(composed);
                            return root.escaped(pieces[0]) + "<font color='" + KorvelTheme.tokens.ink + "' face='"
                                + KorvelText.monoFont(KorvelSizes.textNote).family + "'>" + root.escaped(address) + "</font>" + root.escaped(pieces[1]);
                        }
                    }
                    KorvelBtn {
                        objectName: "welcome.sentPaste"
                        Layout.fillWidth: true
                        fullWidth: true
                        variant: "primary"
                        tone: "technical"
                        label: "Paste login link"
                        onTap: root.viewModel.pasteLoginLink()
                    }
                    KorvelTextButton {
                        objectName: "welcome.useDifferentEmail"
                        label: Tr.auth.magicLinkSent.useDifferentEmail
                        mono: true
                        size: KorvelSizes.textLabel
                        letter: 0.1
                        onTap: root.viewModel.useDifferentEmail()
                    }
                }
            }
        }
    }

    // Google's own sign-in button, in its light or dark form.
    component GoogleButton: Item {
        id: google

        readonly property bool dark: KorvelTheme.tokens.dark
        readonly property color textColor: google.dark ? "white" : "#1F1F1F"

        objectName: "welcome.google"
        implicitHeight: 48
        opacity: root.viewModel.busy ? 0.7 : 1
        scale: press.pressed ? 0.98 : 1
        activeFocusOnTab: !root.viewModel.busy
        Accessible.role: Accessible.Button
        Accessible.name: "Sign in with Google"
        Keys.onReturnPressed: root.viewModel.signInWithGoogle()
        Keys.onEnterPressed: root.viewModel.signInWithGoogle()
        Keys.onSpacePressed: root.viewModel.signInWithGoogle()
        Behavior on scale { NumberAnimation { duration: 80 } }

        Rectangle {
            anchors.fill: parent
            color: google.dark ? "#131314" : "white"
            border.width: 1
            border.color: google.dark ? "#8E918F" : "#DADCE0"
        }

        Row {
            anchors.centerIn: parent
            spacing: 10
            visible: !root.viewModel.busy

            Canvas {
                id: mark

                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                onPaint: {
                    const ctx = getContext("2d");
                    const w = width;
                    const c = w / 2;
                    const r = 0.39 * w;
                    const s = 0.22 * w;
                    ctx.reset();
                    ctx.lineWidth = s;
                    ctx.lineCap = "butt";
                    const arcs = [["#4285F4", -5, 70], ["#34A853", 65, 75], ["#FBBC05", 140, 75], ["#EA4335", 215, 120]];
                    for (const arc of arcs) {
                        ctx.strokeStyle = arc[0];
                        ctx.beginPath();
                        ctx.arc(c, c, r, arc[1] * Math.PI / 180, (arc[1] + arc[2]) * Math.PI / 180, false);
                        ctx.stroke();
                    }
                    ctx.fillStyle = "#4285F4";
                    ctx.fillRect(c, c - s / 2, r + s / 2, s);
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Sign in with Google"
                color: google.textColor
                font.family: "Roboto"
                font.pixelSize: 16
                font.weight: Font.Medium
                font.letterSpacing: -0.16
            }
        }

        KorvelSpinner {
            anchors.centerIn: parent
            visible: root.viewModel.busy
        }

        MouseArea {
            id: press

            anchors.fill: parent
            enabled: !root.viewModel.busy
            onClicked: root.viewModel.signInWithGoogle()
        }

        KorvelFocusRing {}
    }
}
