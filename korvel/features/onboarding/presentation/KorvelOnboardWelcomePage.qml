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
                // The page's title once the slides, whose headline leads, give way to typing.
                KorvelWordmark {
                    size: 16
                    tone: root.tone
                    Accessible.role: root.typing ? Accessible.Heading : Accessible.StaticText
                    Accessible.name: KorvelThemeProvider.copyOf(root.tone).brand
                }
                Item {
                    Layout.fillWidth: true
                }
                KorvelLabel {
                    text: "◉"
                    // An ornament: a screen reader would read out the symbol's name.
                    Accessible.ignored: true
                    size: KorvelSizes.textLabel
                    color: KorvelTheme.tokens.accent
                }
                KorvelLabel {
                    text: Tr.onboarding.welcome.privacyInfra
                    Accessible.role: Accessible.StaticText
                    Accessible.name: Tr.onboarding.welcome.privacyInfra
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
                    // Shown from the start, before the layout gives it a height, so that the page
                    // opens on the slide's headline.
                    visible: !root.typing || height > 0

                    Behavior on height {
                        NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
                    }

                    Slide {
                        active: root.viewModel.page === 0
                        restingOffset: -0.24
                        WelcomeHeroSlide {
                            anchors.fill: parent
                            tone: root.tone
                            headline: root.heroHeadline
                            spokenHeadline: root.heroSpoken
                        }
                    }
                    Slide {
                        active: root.viewModel.page === 1
                        restingOffset: 0.24
                        WelcomeTrustSlide {
                            anchors.fill: parent
                            tone: root.tone
                            headline: root.trustHeadline
                            spokenHeadline: root.trustSpoken
                        }
                    }
                }

                // The carousel's pages, read as page tabs.
                KorvelChoiceGroup {
                    id: dotsRow

                    objectName: "welcome.dots"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 18
                    visible: !root.typing
                    tabs: true
                    current: root.viewModel.page
                    onPicked: index => root.viewModel.selectPage(index)

                    Row {
                        anchors.fill: parent
                        spacing: 1

                        Repeater {
                            model: 2

                            KorvelChoice {
                                id: dot

                                group: dotsRow
                                objectName: "welcome.dot." + dot.index
                                width: 20
                                height: 44
                                name: (dot.index + 1) + " / 2"

                                Rectangle {
                                    anchors.centerIn: parent
                                    width: dot.selected ? 18 : 6
                                    height: 6
                                    radius: 3
                                    color: dot.selected ? KorvelTheme.tokens.accent : KorvelTheme.tokens.hairline
                                    Behavior on width { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                                    Behavior on color { ColorAnimation { duration: 350; easing.type: Easing.InOutQuad } }
                                }
                            }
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
                objectName: "welcome.googleWaitingText"
                Layout.fillWidth: true
                text: Tr.auth.googleWaiting
                Accessible.role: Accessible.StaticText
                Accessible.name: Tr.auth.googleWaiting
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
                Accessible.onPressAction: root.viewModel.cancelGoogleSignIn()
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
        // Once faded out it is gone for screen readers too.
        visible: slide.active || slide.opacity > 0
        Behavior on x { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
        Behavior on opacity { NumberAnimation { duration: 550; easing.type: Easing.InOutQuad } }
    }

    readonly property string heroHeadline: {
        const hero = Tr.onboarding.welcome.hero;
        if (root.tone === "editorial")
            return root.accented(hero.editorial.line1, hero.editorial.accent, "", true);
        if (root.tone === "bold")
            return root.accented(hero.bold.line1, hero.bold.accent, "", false);
        return root.accented(hero.technical.line1, hero.technical.accent, "", false);
    }

    // The headlines as a screen reader says them: the same words, without the styling.
    readonly property string heroSpoken: {
        const hero = Tr.onboarding.welcome.hero;
        const set = root.tone === "editorial" ? hero.editorial : (root.tone === "bold" ? hero.bold : hero.technical);
        return root.spokenLine(set.line1 + set.accent);
    }

    readonly property string trustSpoken: {
        const trust = Tr.onboarding.welcome.trust;
        if (root.tone === "editorial")
            return root.spokenLine(trust.editorial.part1 + trust.editorial.accent + trust.editorial.part2);
        return root.spokenLine(root.tone === "bold" ? trust.bold.part1 + trust.bold.accent
                                                    : trust.technical.part1 + trust.technical.accent);
    }

    function spokenLine(text: string): string {
        return text.replace(/\s*\n\s*/g, " ").trim();
    }

    readonly property string trustHeadline: {
        const trust = Tr.onboarding.welcome.trust;
        if (root.tone === "editorial")
            return root.accented(trust.editorial.part1, trust.editorial.accent, trust.editorial.part2, true);
        if (root.tone === "bold")
            return root.accented(trust.bold.part1, trust.bold.accent, "", false);
        return root.accented(trust.technical.part1, trust.technical.accent, "", false);
    }

    // The sent card's body: the address it went to in the ink colour and the monospaced face.
    readonly property string sentBody: {
        const address = root.viewModel.sentTo;
        const composed = Tr.auth.magicLinkSent.body(address);
        const pieces = composed.split(address);
        if (pieces.length !== 2)
            return root.escaped(composed);
        return root.escaped(pieces[0]) + "<font color='" + KorvelTheme.tokens.ink + "' face='"
            + KorvelText.monoFont(KorvelSizes.textNote).family + "'>" + root.escaped(address) + "</font>" + root.escaped(pieces[1]);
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
        WelcomeAuthForm {
            id: authForm

            viewModel: root.viewModel
            tone: root.tone
            onTypingChanged: root.typing = authForm.typing
            Component.onDestruction: root.typing = false
        }
    }

    readonly property Component sentCard: Component {
        WelcomeSentCard {
            viewModel: root.viewModel
            body: root.sentBody
            spokenBody: Tr.auth.magicLinkSent.body(root.viewModel.sentTo)
        }
    }
}
