import QtQuick
import Korvel

// A country (or carrier) name in a thin bordered box, in the monospaced face.
Rectangle {
    id: chip

    required property string modelData
    property real letter: NaN

    implicitWidth: chipText.implicitWidth + 16
    implicitHeight: chipText.implicitHeight + 8
    color: "transparent"
    border.width: 1
    border.color: KorvelTheme.tokens.hairline

    KorvelLabel {
        id: chipText

        anchors.centerIn: parent
        text: chip.modelData
        mono: true
        size: 10
        letter: chip.letter
        color: KorvelTheme.tokens.inkSecondary
    }
}
