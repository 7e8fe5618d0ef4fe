#pragma once

#include <QtGlobal>

namespace korvel::ui {

// Every accessibility event of the app passes here on its way to the desktop's accessibility bus.
// Qt's bridge tells an object appearing or going only by its "showing" state, but screen readers
// keep each object's states as the bus's events name them (libatspi's cache): an object first met
// hidden stayed "not visible" to them once it showed, and flat review and say-all left it out.
// So, while a screen reader is on, an object that shows or hides tells its "visible" state as well.
// The bridge tells no change of a disclosure's states either: those are told too, so that a screen
// reader says a disclosure opening or closing; and a new name or description goes with its text,
// which the bridge leaves out. Once is enough.
void relayAccessibleEvents();

// How many accessibility events the app has raised since the relay began. While it stays the same
// the tree a screen reader reads has settled.
[[nodiscard]] quint64 accessibleEventsRaised();

}  // namespace korvel::ui
