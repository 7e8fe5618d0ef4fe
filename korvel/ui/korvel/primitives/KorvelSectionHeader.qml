import QtQuick
import Korvel

// A section caption in capitals.
Item {
    id: root

    property string label

    Accessible.role: Accessible.Heading
    Accessible.name: root.label

    implicitWidth: caption.implicitWidth + 40
    implicitHeight: caption.implicitHeight + 22

    KorvelLabel {
        id: caption
        x: 20
        y: 16
        width: parent.width - 40
        text: root.label.toUpperCase()
        mono: true
        size: KorvelSizes.textCaption
        letter: 0.18
        color: KorvelTheme.tokens.inkMuted
        elide: Text.ElideRight
    }
}
