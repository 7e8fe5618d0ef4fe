import QtQuick
import Korvel

// Google's own sign-in button, in its light or dark form.
Item {
    id: google

    required property KorvelOnboardWelcomeViewModel viewModel

    readonly property bool dark: KorvelTheme.tokens.dark
    readonly property color textColor: google.dark ? "white" : "#1F1F1F"

    objectName: "welcome.google"
    implicitHeight: 48
    opacity: google.viewModel.busy ? 0.7 : 1
    scale: press.pressed ? 0.98 : 1
    activeFocusOnTab: !google.viewModel.busy
    Accessible.role: Accessible.Button
    Accessible.name: "Sign in with Google"
    Accessible.focusable: !google.viewModel.busy
    Accessible.onPressAction: if (!google.viewModel.busy) google.viewModel.signInWithGoogle()
    Keys.onReturnPressed: google.viewModel.signInWithGoogle()
    Keys.onEnterPressed: google.viewModel.signInWithGoogle()
    Keys.onSpacePressed: google.viewModel.signInWithGoogle()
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
        visible: !google.viewModel.busy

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
        visible: google.viewModel.busy
    }

    MouseArea {
        id: press

        anchors.fill: parent
        enabled: !google.viewModel.busy
        onClicked: google.viewModel.signInWithGoogle()
    }

    KorvelFocusRing {}
}
