import QtQuick

// The window's root until the app root takes over.
Rectangle {
    color: "#101114"

    Text {
        anchors.centerIn: parent
        text: "Korvel"
        textFormat: Text.PlainText
        color: "#f2f2f2"
        font.pixelSize: 28
    }
}
