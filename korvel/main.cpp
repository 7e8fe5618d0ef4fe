#include "app/startup.h"
#include "korvel/engine/app_host.h"
#include "uncaught_errors.h"

#include <QQmlEngine>

// The application's start, run by the App library once the splash is on screen; the app root then
// takes the splash's place.
extern "C" Q_DECL_EXPORT void korvelAppStart(korvel::engine::AppHost& host)
{
    QQmlEngine& engine = host.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    korvel::detach((new korvel::Startup(host, &engine))->run());
}
