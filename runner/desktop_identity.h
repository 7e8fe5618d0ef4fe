#pragma once

class QQuickWindow;

namespace korvel::runner {

// The name the program gives the desktop for itself: the id of its installed desktop entry (its
// file name without ".desktop"), its Wayland app_id, both parts of its X11 WM_CLASS and the name of
// its icon in the icon theme. The package name, which the stored data goes by, stays apart.
inline constexpr char kDesktopName[] = KORVEL_DESKTOP_ID;

// Names the desktop entry, by which a desktop finds the window's name and icon, so it is called
// before the first window is shown; once that window's first frame is on screen, gives every window
// the app's icon: the icon theme's when it has one, else the bundled one.
void applyDesktopIdentity(QQuickWindow& firstWindow);

}  // namespace korvel::runner
