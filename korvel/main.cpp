#include "app/startup.h"
#include "korvel/engine/app_host.h"
#include "platform/fonts.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// The application library's entry point, run by the engine inside its view: the splash shows
// while start-up runs, then the app root takes its place.
extern "C" Q_DECL_EXPORT void korvelAppMain(korvel::engine::AppHost& host)
{
    korvel::loadBundledFonts();
    QQmlEngine& engine = host.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent splash(&engine, QUrl(QStringLiteral("qrc:/Korvel/router/SplashPage.qml")));
    if (auto* page = qobject_cast<QQuickItem*>(splash.create()))
        host.setRootItem(page);
    else
        qCritical("korvel: the splash did not load: %s", qPrintable(splash.errorString()));

    auto* startup = new korvel::Startup(host, &engine);
    korvel::detach(startup->run());
}
