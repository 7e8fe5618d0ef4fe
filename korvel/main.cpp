#include "app/startup.h"
#include "korvel/engine/app_host.h"
#include "ui/korvel/korvel_tokens.h"
#include "uncaught_errors.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// The application library's entry point, run by the engine inside its view. The first frame
// only needs the splash; start-up (even its objects) begins once that frame is on screen, and the
// app root then takes the splash's place.
extern "C" Q_DECL_EXPORT void korvelAppMain(korvel::engine::AppHost& host)
{
    QQmlEngine& engine = host.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    const auto start = [&host, &engine] { korvel::detach((new korvel::Startup(host, &engine))->run()); };

    QQmlComponent splash(&engine, QUrl(QStringLiteral("qrc:/Korvel/router/SplashFrame.qml")));
    auto* page = qobject_cast<QQuickItem*>(
        splash.createWithInitialProperties({{QStringLiteral("accent"), QColor::fromRgba(korvel::ui::kAccent)}}));
    if (!page) {
        qCritical("korvel: the splash did not load: %s", qPrintable(splash.errorString()));
        start();
        return;
    }
    host.setRootItem(page);
    if (QQuickWindow* window = page->window())
        QObject::connect(window, &QQuickWindow::frameSwapped, &engine, start, Qt::SingleShotConnection);
    else
        start();
}
