#include "app/startup.h"
#include "korvel/engine/app_host.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// The application library's entry point, run by the engine inside its view. The first frame
// only needs the splash; start-up begins once that frame is on screen, and the app root then
// takes the splash's place.
extern "C" Q_DECL_EXPORT void korvelAppMain(korvel::engine::AppHost& host)
{
    QQmlEngine& engine = host.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    auto* startup = new korvel::Startup(host, &engine);
    const auto start = [startup] { korvel::detach(startup->run()); };

    QQmlComponent splash(&engine, QUrl(QStringLiteral("qrc:/Korvel/router/SplashPage.qml")));
    auto* page = qobject_cast<QQuickItem*>(splash.create());
    if (!page) {
        qCritical("korvel: the splash did not load: %s", qPrintable(splash.errorString()));
        start();
        return;
    }
    host.setRootItem(page);
    if (QQuickWindow* window = page->window())
        QObject::connect(window, &QQuickWindow::frameSwapped, startup, start, Qt::SingleShotConnection);
    else
        start();
}
