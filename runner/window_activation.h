#pragma once

#include <QString>

class QWindow;

namespace korvel::runner {

// Brings `window` forward for a later start that handed over, as far as the desktop allows.
// On Wayland only a window activated with a token from the compositor takes the focus: with the
// later start's token, the window asks to be activated; without one it leaves the focus where it
// is, and the desktop may say the program is ready. Elsewhere (X11) the window is raised and asks
// for the focus, which the window manager grants or not.
void raiseForLaterStart(QWindow& window, const QString& activationToken);

}  // namespace korvel::runner
