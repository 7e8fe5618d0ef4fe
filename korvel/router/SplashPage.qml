import QtQuick
import QtQuick.Controls.Basic

// The page at "/" while the sign-in state is still being restored.
Rectangle {
    property var route
    property var viewModel

    color: "#101014"

    BusyIndicator {
        anchors.centerIn: parent
        width: 32
        height: 32
        running: true
    }
}
