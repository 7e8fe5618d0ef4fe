import QtQuick
import QtQuick.Layouts
import Korvel

// A full-width hairline.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: KorvelTheme.tokens.hairline
}
