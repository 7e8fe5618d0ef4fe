import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel

// A confirmation over the whole window: `title`, `body` and two buttons, the confirm one in the
// danger variant when `danger` is set, or in the KorvelBtn variant `confirmVariant` when that is
// given. Enter confirms (unless the focus is on the cancel button, which Enter then taps); Esc, a
// press outside and the cancel button cancel. Exactly one of `confirmed` and `cancelled` follows
// each opening, then the dialog closes. Without `cancelLabel` only the confirm button shows (a
// notice to acknowledge); `confirmAsText` makes it a text button at the trailing edge. The dialog
// itself has the keyboard focus as it opens, so that a screen reader says its title and body; it
// gives the focus back to the control that opened it once closed.
T.Popup {
    id: dialog

    property string title
    property string body
    property string confirmLabel
    property string cancelLabel
    property bool danger: false
    property string confirmVariant: danger ? "danger" : "primary"
    property bool confirmAsText: false

    signal confirmed()
    signal cancelled()

    property bool answered: false

    function confirm() {
        answered = true;
        confirmed();
        close();
    }

    parent: T.Overlay.overlay
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(400, parent ? parent.width - 2 * KorvelSizes.spaceXxl : 400)
    implicitHeight: topPadding + bottomPadding + contentItem.implicitHeight
    padding: KorvelSizes.spaceXl

    onAboutToShow: answered = false
    onAboutToHide: if (!answered) { answered = true; cancelled(); }

    readonly property PopupFocus keyboardFocus: PopupFocus {
        popup: dialog
        entry: dialog.contentItem
    }

    T.Overlay.modal: Rectangle {
        color: KorvelThemeProvider.tokens.scrim
    }

    background: Rectangle {
        KorvelTheme.tokens: KorvelThemeProvider.tokens
        color: KorvelTheme.tokens.surface
        border.width: 1
        border.color: KorvelTheme.tokens.hairline
    }

    contentItem: FocusScope {
        id: scope

        // The popup itself is no item of the window: its content carries its name, so a search
        // of the window's items finds it while it is open.
        objectName: dialog.objectName
        KorvelTheme.tokens: KorvelThemeProvider.tokens
        implicitHeight: column.implicitHeight
        focus: true

        Keys.onReturnPressed: dialog.confirm()
        Keys.onEnterPressed: dialog.confirm()

        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title
        Accessible.description: dialog.body

        // The popup's own item, which holds this one, is a dialog to screen readers as well, and
        // the first they meet: it says the title too.
        Binding {
            target: scope.parent ? scope.parent.Accessible : null
            property: "name"
            value: dialog.title
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: KorvelSizes.spaceMd

            KorvelLabel {
                Layout.fillWidth: true
                text: dialog.title
                size: KorvelSizes.textTitle
                weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            KorvelLabel {
                Layout.fillWidth: true
                visible: dialog.body !== ""
                text: dialog.body
                size: KorvelSizes.textBody
                color: scope.KorvelTheme.tokens.inkSecondary
                wrapMode: Text.Wrap
            }

            KorvelBtn {
                objectName: "confirmDialog.confirm"
                Layout.topMargin: KorvelSizes.spaceSm
                visible: !dialog.confirmAsText
                fullWidth: true
                label: dialog.confirmLabel
                variant: dialog.confirmVariant
                onTap: dialog.confirm()
            }

            KorvelTextButton {
                objectName: "confirmDialog.confirm"
                Layout.alignment: Qt.AlignRight
                visible: dialog.confirmAsText
                label: dialog.confirmLabel
                size: KorvelSizes.textBody
                weight: Font.DemiBold
                onTap: dialog.confirm()
            }

            KorvelBtn {
                objectName: "confirmDialog.cancel"
                fullWidth: true
                visible: dialog.cancelLabel !== ""
                label: dialog.cancelLabel
                variant: "ghost"
                onTap: dialog.close()
            }
        }
    }
}
