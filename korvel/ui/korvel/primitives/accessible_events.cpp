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

// The object an event is of, while a screen reader listens on the desktop's bus; null otherwise,
// before anything of the object is asked.
QAccessibleInterface* heardObject(QAccessibleEvent& event, QSpiAccessibleBridge* bridge)
{
    if (!bridge || !QAccessible::isActive())
        return nullptr;
    QAccessibleInterface* face = event.accessibleInterface();
    return face && face->isValid() ? face : nullptr;
}

// Raises `member` of `face` on the bus, with the arguments the bridge gives its own events.
void raiseOnBus(QSpiAccessibleBridge& bridge, QAccessibleInterface& face, const QString& member, const QString& detail,
                int detail1, const QVariant& data)
{
    const QDBusConnection bus = bridge.dBusConnection();
    // The object's path and the application's, as the bridge names them.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(&face));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    signal << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariant::fromValue(application);
    bus.send(signal);
}

void relay(QAccessibleEvent* event)
{
    ++raised;
    // Only the desktop's bridge has a bus.
    auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platformAccessibility());
    const QAccessible::Event type = event->type();
    const bool newText = type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged;
    if (next) {
        next(event);
    } else if (newText && bridge) {
        // Qt's bridge tells a new name or description with the object's path where screen readers
        // read the new text, and Orca then says nothing of it ("Show password" becoming "Hide
        // password"): the text itself is told instead.
        const bool name = type == QAccessible::NameChanged;
        if (QAccessibleInterface* face = heardObject(*event, bridge))
            raiseOnBus(*bridge, *face, QStringLiteral("PropertyChange"),
                       name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0,
                       face->text(name ? QAccessible::Name : QAccessible::Description));
    } else if (QPlatformAccessibility* platform = platformAccessibility()) {
        platform->notifyAccessibilityUpdate(event);
    }
    // Says, as the bridge says "showing", that the object is visible or not.
    if (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) {
        if (QAccessibleInterface* face = heardObject(*event, bridge))
            raiseOnBus(*bridge, *face, QStringLiteral("StateChanged"), QStringLiteral("visible"),
                       int(type == QAccessible::ObjectShow), 0);
    }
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
