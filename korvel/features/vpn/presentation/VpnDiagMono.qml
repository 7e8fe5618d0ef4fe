import QtQuick
import QtQuick.Layouts
import Korvel

// A monospaced line of a panel, wrapped at the panel's width.
KorvelLabel {
    Layout.fillWidth: true
    mono: true
    size: KorvelSizes.textMeta
    wrapMode: Text.Wrap
}
