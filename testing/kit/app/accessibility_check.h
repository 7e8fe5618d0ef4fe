#pragma once

#include <QString>
#include <QStringList>

class QQuickWindow;

namespace korvel::testing {

// Whether the kits check what assistive technologies get of each state they draw: on unless
// KORVEL_A11Y_CHECK is 0.
[[nodiscard]] bool accessibilityCheckOn();

// Turns the app's accessibility on, as a screen reader starting does: controls and painted items
// made from then on, and those already there, get their accessible objects.
void turnAccessibilityOn();

// Turns accessibility on and readies `window` as the app does on its next frame (the texts shown
// since the last one get their accessible objects): read its tree after this.
void readyForScreenReader(QQuickWindow& window);

// What a screen reader misses in `window` as it shows now, one line each: a text drawn on screen
// (a text item's, or one a painted item lists in its `drawnTexts`) that no shown accessible object
// carries (as its name, description or value: the item's own, one that holds it, or one beside it
// under the same parent); an accessible object with a press or toggle action that has no name, or
// whose action nothing handles (no Accessible.onPressAction / onToggleAction, nor the item's own
// accessiblePressAction); a control that takes no input (its `interactive` is off) and does not
// say it is unavailable; one that says it opens part of the page (`expandable`) but not
// whether it is open (`expanded`), or the other way round; an object whose extents are not where
// its item is drawn; a Tab stop that is no accessible object, or one without a name; a
// notification that still shows once the app has said it.
[[nodiscard]] QStringList accessibilityFaults(QQuickWindow& window);

// The faults of `window` showing a page: its accessibility faults, and a page without a heading.
[[nodiscard]] QStringList pageFaults(QQuickWindow& window);

// Fails the running test with the page faults of `window`, naming `where` (the screen and its
// state).
void checkAccessibility(QQuickWindow& window, const QString& where);

}  // namespace korvel::testing
