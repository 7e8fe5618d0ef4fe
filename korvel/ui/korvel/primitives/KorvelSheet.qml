import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// A bottom sheet over the whole window: it rises from the bottom edge on `open()`, as wide as the
// window up to the pages' reading column and centred as a page's content is, on its own card
// surface with a top hairline and a pill-shaped drag handle above the owner's content. Esc, a
// press outside it and dragging it down past a quarter of its height close it, also while its
// owner is busy (the owner disables its own buttons then); `closed` follows. As it opens the
// keyboard focus moves onto its first control, and stays inside while it is open (a popup fences
// the Tab chain): Tab and Shift+Tab cycle through its controls. Closed, it gives the focus back to
// the control that opened it.
T.Popup {
    id: sheet

    default property alias content: body.data
    // What screen readers call the sheet while it is open: its heading.
    property string title
    // Pixels the user has dragged the sheet down; it closes when released past `dismissDistance`.
    readonly property real dragOffset: drag.active ? Math.max(0, drag.translation.y) : settleOffset
    readonly property real dismissDistance: height / 4
    property real settleOffset: 0
    property real shown: 0

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: (parent ? parent.height : 0) - height * shown + dragOffset
    width: parent ? Math.min(parent.width, KorvelSizes.readingColumn) : 0
    height: Math.min(implicitHeight, parent ? parent.height - KorvelSizes.spaceXxl * 2 : implicitHeight)
    implicitHeight: topPadding + bottomPadding + contentItem.implicitHeight
    leftPadding: KorvelSizes.spaceXl
    rightPadding: KorvelSizes.spaceXl
    topPadding: KorvelSizes.spaceMd
    bottomPadding: KorvelSizes.spaceXxl

    enter: Transition {
        NumberAnimation { property: "shown"; from: 0; to: 1; duration: 220; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "shown"; to: 0; duration: 160; easing.type: Easing.InCubic }
    }
    onAboutToShow: settleOffset = 0

    readonly property PopupFocus keyboardFocus: PopupFocus {
        popup: sheet
    }

    T.Overlay.modal: Rectangle {
        color: KorvelThemeProvider.tokens.scrim
    }

    background: Rectangle {
        KorvelTheme.tokens: KorvelThemeProvider.tokens
        color: KorvelTheme.tokens.surface

        // The top hairline; narrower than the window, the sheet edges its sides too.
        Rectangle {
            readonly property bool bounded: sheet.parent !== null && sheet.width < sheet.parent.width
            anchors.fill: parent
            anchors.leftMargin: bounded ? 0 : -1
            anchors.rightMargin: bounded ? 0 : -1
            anchors.bottomMargin: -1
            color: "transparent"
            border.width: 1
            border.color: parent.KorvelTheme.tokens.hairline
        }

        // Under the content, so a drag that starts anywhere but on a control moves the sheet.
        DragHandler {
            id: drag
            target: null
            xAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return;
                if (translation.y > sheet.dismissDistance) {
                    sheet.settleOffset = translation.y;
                    sheet.close();
                } else {
                    sheet.settleOffset = 0;
                }
            }
        }
    }

    contentItem: FocusScope {
        id: scope

        // The popup itself is no item of the window: its content carries its name, so a search
        // of the window's items finds it while it is open.
        objectName: sheet.objectName
        KorvelTheme.tokens: KorvelThemeProvider.tokens
        implicitHeight: column.implicitHeight
        focus: true

        // A control of the sheet hidden while it has the focus (a step's button as the next step
        // shows) keeps it, and Tab from it lands on a layout that says nothing; the sheet takes
        // the focus back instead, from which Tab reaches its first shown control.
        Connections {
            target: scope.Window.activeFocusItem
            ignoreUnknownSignals: true

            function onVisibleChanged() {
                const hidden = scope.Window.activeFocusItem;
                if (!hidden || hidden.visible)
                    return;
                for (let above = hidden.parent; above; above = above.parent) {
                    if (above === scope) {
                        hidden.focus = false;
                        scope.forceActiveFocus();
                        return;
                    }
                }
            }
        }

        // The popup's own item, which holds this one, is the dialog screen readers meet.
        Binding {
            target: scope.parent ? scope.parent.Accessible : null
            property: "name"
            value: sheet.title
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: KorvelSizes.spaceMd

            Rectangle {
                objectName: "sheet.handle"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: scope.KorvelTheme.tokens.hairlineStrong
            }

            ColumnLayout {
                id: body
                Layout.fillWidth: true
                spacing: KorvelSizes.spaceMd
            }
        }
    }
}
