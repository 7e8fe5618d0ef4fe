import QtQuick

// A list that builds only the rows in and near the view, for lists that can run to hundreds of
// rows. The window's Tab chain follows the order rows happen to be built in, so the rows pass the
// focus on themselves by their place in the list: a row's Tab and Shift+Tab call `stepFocus`.
// `entry` is a focus stop just before the rows in the Tab chain and `exit` one just after them;
// Tab reaching `entry` focuses the first row, Shift+Tab reaching `exit` the last.
ListView {
    id: list

    property Item entry
    property Item exit
    // What a screen reader calls the list when the focus passes `entry` or `exit`.
    property string listName

    cacheBuffer: 0
    // No current row: a list view gives its current row the focus whenever its rows change, which
    // would take it from a search field above the rows as the user types. The keyboard reaches the
    // rows by Tab alone, so the arrow keys stay with the field too.
    currentIndex: -1
    keyNavigationEnabled: false

    // Moves the focus from the row at `from` to the next (or previous) row that takes the focus,
    // building it first when it is not built yet; past the first or last row the focus leaves the
    // list.
    function stepFocus(from: int, forward: bool) {
        const reason = forward ? Qt.TabFocusReason : Qt.BacktabFocusReason;
        for (let i = forward ? from + 1 : from - 1; i >= 0 && i < list.count; i += forward ? 1 : -1) {
            list.positionViewAtIndex(i, ListView.Contain);
            const next = list.itemAtIndex(i);
            if (next && next.activeFocusOnTab) {
                next.forceActiveFocus(reason);
                return;
            }
        }
        const outside = forward ? list.exit.nextItemInFocusChain(true) : list.entry.nextItemInFocusChain(false);
        if (outside)
            outside.forceActiveFocus(reason);
    }

    Connections {
        target: list.entry

        function onActiveFocusChanged() {
            if (list.entry.activeFocus)
                list.stepFocus(-1, true);
        }
    }

    Connections {
        target: list.exit

        function onActiveFocusChanged() {
            if (list.exit.activeFocus)
                list.stepFocus(list.count, false);
        }
    }
}
