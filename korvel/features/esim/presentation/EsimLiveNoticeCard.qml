import QtQuick
import QtQuick.Layouts
import Korvel

// A titled message with, as asked, "Try again" (`retryTapped`) and "Back to my eSIMs" (`backTapped`).
// As it comes up, or says something new while up, its title and message are said to screen
// readers once; what it says as the page opens is read with the page.
KorvelCard {
    id: notice

    // The eSIM's view model, whose changes bring the card up and choose its texts.
    required property KorvelEsimLiveDetailViewModel viewModel
    property string title
    property string message
    property bool retry: false
    property bool back: false

    signal retryTapped()
    signal backTapped()

    // What the card last said (or showed as the page opened); empty while it is down.
    property string said

    function shownText(): string {
        return notice.visible ? Spoken.phrase([notice.title, notice.message]) : "";
    }

    readonly property Connections changes: Connections {
        target: notice.viewModel

        function onChanged() {
            notice.afterChange.restart();
        }
    }

    // Read on the turn after the change: it reaches the card's bindings, and those of the items
    // that hold it, in no fixed order.
    readonly property Timer afterChange: Timer {
        interval: 0
        onTriggered: {
            const text = notice.shownText();
            if (text !== notice.said)
                Announcer.say(text);
            notice.said = text;
        }
    }

    Component.onCompleted: notice.said = notice.shownText()

    padding: 14

    ColumnLayout {
        spacing: 6

        KorvelLabel {
            Layout.fillWidth: true
            text: notice.title
            size: 15
            weight: Font.Bold
            letter: -0.02
            wrapMode: Text.Wrap
        }

        KorvelLabel {
            Layout.fillWidth: true
            text: notice.message
            size: 13
            lineHeightFactor: 1.4
            color: KorvelTheme.tokens.inkSecondary
            wrapMode: Text.Wrap
        }

        KorvelBtn {
            objectName: "esimLive.notice.retry"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: notice.retry
            fullWidth: true
            label: Tr.esimLive.notices.tryAgain
            onTap: notice.retryTapped()
        }

        KorvelBtn {
            objectName: "esimLive.notice.back"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: notice.back
            fullWidth: true
            variant: "outline"
            label: Tr.esimLive.notices.backToMyEsims
            onTap: notice.backTapped()
        }
    }
}
