import QtQuick

// A stop in the Tab chain just before or just after a KorvelLazyList's rows: the list hands the
// focus on to its first or last row at once. On its way through, a screen reader meets the list by
// its name.
Item {
    property KorvelLazyList lazyList

    activeFocusOnTab: true
    Accessible.role: Accessible.List
    Accessible.name: lazyList ? lazyList.listName : ""
    Accessible.focusable: true
}
