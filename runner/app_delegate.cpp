#include "app_delegate.h"

#include <QGuiApplication>

namespace korvel::runner {

// Qt restores no window state on its own, so there is nothing insecure to switch off.
void AppDelegate::apply(QGuiApplication& application)
{
    application.setQuitOnLastWindowClosed(shouldTerminateAfterLastWindowClosed());
}

}  // namespace korvel::runner
