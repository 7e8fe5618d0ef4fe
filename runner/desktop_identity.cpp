#include "desktop_identity.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQuickWindow>

#include <xcb/xcb.h>

namespace korvel::runner {
namespace {

// An X11 desktop matches a window to its entry by WM_CLASS, which Qt makes of the program's file
// name and the application name; the application name also names the settings folders and the
// keychain service, so it stays, and the window is named here before it is mapped.
void nameX11Window(QWindow& window)
{
    // The offscreen platform answers as X11 too, without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    const QByteArray name(kDesktopName);
    const QByteArray instanceAndClass = name + '\0' + name + '\0';
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(instanceAndClass.size()), instanceAndClass.constData());
}

}  // namespace

void applyDesktopIdentity(QQuickWindow& firstWindow)
{
    // On Wayland, the app_id.
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopName));
    nameX11Window(firstWindow);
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
