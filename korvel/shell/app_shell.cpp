#include "korvel/engine/app_host.h"
#include "ui/korvel/korvel_tokens.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The application itself, beside this library, and its start.
constexpr char kContentLibrary[] = "AppContent";
constexpr char kContentStart[] = "korvelAppStart";

// Loads the application and starts it; a program without it cannot run, so it says why and ends.
void startContent(korvel::engine::AppHost& host)
{
    auto* content = new QLibrary(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kContentLibrary)),
                                 &host.qmlEngine());
    const auto start =
        content->load() ? reinterpret_cast<korvel::engine::AppEntryPoint>(content->resolve(kContentStart)) : nullptr;
    if (!start) {
        qCritical("korvel: cannot load the application: %s", qPrintable(content->errorString()));
        QCoreApplication::exit(1);
        return;
    }
    start(host);
}

}  // namespace

// The App library's entry point, run by the engine inside its view. The first frame only needs the
// splash, so this library holds nothing else: the application is loaded once that frame is on
// screen, and its root then takes the splash's place.
extern "C" Q_DECL_EXPORT void korvelAppMain(korvel::engine::AppHost& host)
{
    const QUrl splashUrl(QStringLiteral("qrc:/korvel-shell/SplashFrame.qml"));
    // The splash compiles on the engine's loader thread while this one makes the desktop's
    // accessibility bridge, which the splash's first item would make otherwise: the bridge asks
    // the desktop's buses whether a screen reader is on and waits for each answer.
    QQmlComponent splash(&host.qmlEngine(), splashUrl, QQmlComponent::Asynchronous);
    static_cast<void>(QAccessible::isActive());
    // Waits here for what is still compiling.
    splash.loadUrl(splashUrl);
    auto* page = qobject_cast<QQuickItem*>(
        splash.createWithInitialProperties({{QStringLiteral("accent"), QColor::fromRgba(korvel::ui::kAccent)}}));
    if (!page) {
        qCritical("korvel: the splash did not load: %s", qPrintable(splash.errorString()));
        startContent(host);
        return;
    }
    host.setRootItem(page);
    if (QQuickWindow* window = page->window())
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &host.qmlEngine(), [&host] { startContent(host); },
            Qt::SingleShotConnection);
    else
        startContent(host);
}
