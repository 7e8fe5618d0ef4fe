import QtQuick

// The empty strip under tab bars and sheets.
Item {
    implicitHeight: 22
}
