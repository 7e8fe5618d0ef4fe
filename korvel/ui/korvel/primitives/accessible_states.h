#pragma once

namespace korvel::ui {

// Qt Quick's accessible objects carry no disabled or expanded state: a control drawn unavailable
// reads as available, and a control that opened part of the page reads as if it had not. From
// this call on, an item's accessible object is disabled while the item is not enabled or says it
// is `disabled` (a control drawn unavailable), and, while it says it is `expandable`, expanded or
// collapsed as its `expanded` says; each change of these is told to assistive technologies. It
// lists each action once, and a text none. Once is enough.
void exposeItemStates();

}  // namespace korvel::ui
