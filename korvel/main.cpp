#include "korvel/engine/app_host.h"
#include "platform/fonts.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

// The application library's entry point, run by the engine inside its view.
extern "C" Q_DECL_EXPORT void korvelAppMain(korvel::engine::AppHost& host)
{
    korvel::loadBundledFonts();
    QQmlEngine& engine = host.qmlEngine();
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Korvel/Main.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) {
        qCritical("korvel: the root page did not load: %s", qPrintable(component.errorString()));
        return;
    }
    host.setRootItem(root);
}
