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

// Says on the bus, as the bridge says "showing", that `face` now holds the state `name` or not.
void tellState(QSpiAccessibleBridge& bridge, QAccessibleInterface& face, const QString& name, bool held)
{
    raiseOnBus(bridge, face, QStringLiteral("StateChanged"), name, int(held), 0);
}

// Says the disclosure states of `face` that changed, which the bridge leaves out: without them a
// screen reader neither says a disclosure's new state nor knows it when it lands there again.
// "collapsed" goes first, so that a screen reader reading the states as "expanded" arrives finds
// no stale "collapsed" (Orca takes that for the answer).
void tellDisclosure(QSpiAccessibleBridge& bridge, QAccessibleInterface& face, QAccessible::State changed)
{
    const QAccessible::State now = face.state();
    if (changed.expandable)
        tellState(bridge, face, QStringLiteral("expandable"), now.expandable);
    if (changed.collapsed)
        tellState(bridge, face, QStringLiteral("collapsed"), now.collapsed);
    if (changed.expanded)
        tellState(bridge, face, QStringLiteral("expanded"), now.expanded);
}

// Qt's bridge tells a new name or description with the object's path where screen readers read
// the new text, and Orca then says nothing of it ("Show password" becoming "Hide password"): the
// text itself is told instead.
void tellNewText(QSpiAccessibleBridge& bridge, QAccessibleInterface& face, QAccessible::Event type)
{
    const bool name = type == QAccessible::NameChanged;
    raiseOnBus(bridge, face, QStringLiteral("PropertyChange"),
               name ? QStringLiteral("accessible-name") : QStringLiteral("accessible-description"), 0,
               face.text(name ? QAccessible::Name : QAccessible::Description));
}

void relay(QAccessibleEvent* event)
{
    ++raised;
    QPlatformAccessibility* platform = platformAccessibility();
    // Only the desktop's bridge has a bus.
    auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platform);
    const QAccessible::Event type = event->type();
    // A new name or description goes to the bus from here alone, with its text.
    const bool newText =
        !next && bridge && (type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged);
    if (next)
        next(event);
    else if (platform && !newText)
        platform->notifyAccessibilityUpdate(event);
    // What the bridge leaves out or tells wrong, told here.
    if (!newText && type != QAccessible::ObjectShow && type != QAccessible::ObjectHide
        && type != QAccessible::StateChanged)
        return;
    QAccessibleInterface* face = heardObject(*event, bridge);
    if (!face)
        return;
    if (newText)
        tellNewText(*bridge, *face, type);
    else if (type == QAccessible::StateChanged)
        tellDisclosure(*bridge, *face, static_cast<QAccessibleStateChangeEvent*>(event)->changedStates());
    else
        tellState(*bridge, *face, QStringLiteral("visible"), type == QAccessible::ObjectShow);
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
