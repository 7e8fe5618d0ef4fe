import QtQuick
import Korvel

// One line of the server picker: a server's row is the line itself, drawn by one item, as a list
// may hold a thousand servers. The rest is made only where it is needed: the piece of a line of
// another kind (which reads the line's content through its `entry`), a local node's delete button
// and a row's focus mark. The pieces' components are made once for the whole list, by the page.
PickerLine {
    id: line

    required property int index
    required content

    property KorvelLocationsViewModel viewModel
    // The page, which holds the pieces' components (headerPiece, smartPiece, deletePiece,
    // ringPiece, spinnerPiece, emptyPiece, errorPiece, noticePiece).
    property var pieces: null

    property Item piece: null
    property Item ring: null
    property bool complete: false

    function pick() {
        if (line.server)
            line.viewModel.pick(line.index);
    }

    // Moves the keyboard to the next server's row `step` lines on (1 down, -1 up), building it
    // first; a pick stays for Return or Space, as it closes the picker.
    function moveFocus(step: int) {
        const view = line.ListView.view;
        for (let i = line.index + step; i >= 0 && i < view.count; i += step) {
            view.positionViewAtIndex(i, ListView.Contain);
            const next = view.itemAtIndex(i);
            if (next && next.server) {
                next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return;
            }
        }
    }

    function makePiece() {
        if (line.piece)
            line.piece.destroy();
        const component = line.kind === "row" ? (line.deletable ? line.pieces.deletePiece : null)
            : line.kind === "header" ? line.pieces.headerPiece
            : line.kind === "smart" ? line.pieces.smartPiece
            : line.kind === "spinner" ? line.pieces.spinnerPiece
            : line.kind === "empty" ? line.pieces.emptyPiece
            : line.kind === "errorNotice" ? line.pieces.errorPiece
            : line.pieces.noticePiece;
        line.piece = component ? component.createObject(line, { entry: line }) : null;
    }

    objectName: line.server ? "locations.row." + line.index : ""
    x: KorvelSizes.spaceXl
    width: ListView.view ? ListView.view.width - 2 * KorvelSizes.spaceXl : 0
    implicitHeight: line.server ? 56 : line.piece ? line.piece.implicitHeight : 0
    activeFocusOnTab: line.server
    onClicked: line.pick()
    Keys.onDownPressed: line.moveFocus(1)
    Keys.onUpPressed: line.moveFocus(-1)
    // A server's row reads as one radio button with all it shows (its role, name and press are the
    // drawn row's, made only once a screen reader reads it), checked while it is the pick; a
    // header, a notice or an empty list reads as its text. The smart tile speaks for itself and a
    // spinner says nothing.
    Accessible.ignored: line.kind === "smart" || line.kind === "spinner"
    Accessible.focusable: line.server
    Accessible.checkable: line.server
    Accessible.checked: line.selected
    Accessible.onToggleAction: line.pick()

    // The piece is made once the line is complete, and again when the line's kind or its
    // delete button changes.
    Component.onCompleted: {
        line.complete = true;
        line.makePiece();
    }
    onKindChanged: {
        if (line.complete)
            line.makePiece();
    }
    onDeletableChanged: {
        if (line.complete)
            line.makePiece();
    }
    // The focus mark is made the first time the row takes the focus.
    onActiveFocusChanged: {
        if (line.activeFocus && !line.ring)
            line.ring = line.pieces.ringPiece.createObject(line);
    }
}
