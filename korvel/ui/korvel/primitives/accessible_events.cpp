#include "ui/korvel/primitives/accessible_events.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qspiaccessiblebridge_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace korvel::ui {
namespace {

quint64 raised = 0;
// A handler installed before the relay (a test's), which then passes the events on.
QAccessible::UpdateHandler next = nullptr;

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = qApp ? QGuiApplicationPrivate::platformIntegration() : nullptr;
    return integration ? integration->accessibility() : nullptr;
}

// Says on the bus, as the bridge says "showing", that the event's object is visible or not.
void tellVisible(QAccessibleEvent& event)
{
    // Only the desktop's bridge has a bus; other platforms have nothing to tell.
    auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platformAccessibility());
    QAccessibleInterface* face = bridge ? event.accessibleInterface() : nullptr;
    if (!face || !face->isValid())
        return;
    const QDBusConnection bus = bridge->dBusConnection();
    // The object's path and the application's, as the bridge names them.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(face));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << int(event.type() == QAccessible::ObjectShow) << 0
           << QVariant::fromValue(QDBusVariant(0)) << QVariant::fromValue(application);
    bus.send(signal);
}

void relay(QAccessibleEvent* event)
{
    ++raised;
    if (next)
        next(event);
    else if (QPlatformAccessibility* platform = platformAccessibility())
        platform->notifyAccessibilityUpdate(event);
    if ((event->type() == QAccessible::ObjectShow || event->type() == QAccessible::ObjectHide)
        && QAccessible::isActive())
        tellVisible(*event);
}

}  // namespace

void relayAccessibleEvents()
{
    static const bool installed = [] {
        next = QAccessible::installUpdateHandler(&relay);
        return true;
    }();
    Q_UNUSED(installed);
}

quint64 accessibleEventsRaised()
{
    return raised;
}

}  // namespace korvel::ui
