#include "desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickWindow>

namespace korvel::runner {

void applyDesktopIdentity(QQuickWindow& firstWindow)
{
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopName));
    // Reading the bundled picture starts Qt's image plug-ins, some ten milliseconds that the first
    // frame does not wait for; the desktop takes a window's icon whenever it changes.
    QObject::connect(
        &firstWindow, &QQuickWindow::frameSwapped, &firstWindow,
        [] {
            QGuiApplication::setWindowIcon(
                QIcon::fromTheme(QLatin1String(kDesktopName), QIcon(QStringLiteral(":/runner/app_icon.png"))));
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

}  // namespace korvel::runner
