#pragma once

class QQuickWindow;

namespace korvel::runner {

// The name the program gives the desktop for itself: that of its installed desktop entry (without
// ".desktop") and of its icon in the icon theme.
inline constexpr char kDesktopName[] = KORVEL_PACKAGE_NAME;

// Names the desktop entry, by which a Wayland desktop finds the window's name and icon, so it is
// called before the first window is shown; once that window's first frame is on screen, gives every
// window the app's icon: the icon theme's when it has one, else the bundled one.
void applyDesktopIdentity(QQuickWindow& firstWindow);

}  // namespace korvel::runner
