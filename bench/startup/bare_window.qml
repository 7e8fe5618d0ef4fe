import QtQuick

Rectangle {
    width: 430
    height: 900
    color: "#0b0f14"
}
