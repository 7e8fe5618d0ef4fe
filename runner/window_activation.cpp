#include "window_activation.h"

#include "runner_log.h"

#include <QGuiApplication>
#include <QWindow>

namespace korvel::runner {

void raiseForLaterStart(QWindow& window, const QString& activationToken)
{
    window.show();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window.raise();
        window.requestActivate();
        return;
    }
    if (activationToken.isEmpty()) {
        qCInfo(lcRunner) << "[instance] no activation token: the focus stays where it is";
        return;
    }
    // Qt's Wayland plug-in activates with the token in XDG_ACTIVATION_TOKEN and then clears it; where
    // the compositor has no xdg-activation it leaves it, and no program started later inherits it.
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    window.requestActivate();
    qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace korvel::runner
