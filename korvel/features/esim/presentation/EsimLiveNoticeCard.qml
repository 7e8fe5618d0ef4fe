import QtQuick
import QtQuick.Layouts
import Korvel

// A titled message with, as asked, "Try again" (`retryTapped`) and "Back to my eSIMs" (`backTapped`).
KorvelCard {
    id: notice

    property string title
    property string message
    property bool retry: false
    property bool back: false

    signal retryTapped()
    signal backTapped()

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
