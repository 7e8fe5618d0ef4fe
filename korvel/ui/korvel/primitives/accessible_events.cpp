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

// Says on the bus, as the bridge says "showing", that `face` now holds the state `name` or not.
void tellState(const QSpiAccessibleBridge& bridge, QAccessibleInterface* face, const QString& name, bool held)
{
    const QDBusConnection bus = bridge.dBusConnection();
    // The object's path and the application's, as the bridge names them.
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(face));
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"));
    application.endStructure();
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    signal << name << int(held) << 0 << QVariant::fromValue(QDBusVariant(0)) << QVariant::fromValue(application);
    bus.send(signal);
}

// Says the disclosure states of `face` that changed, which the bridge leaves out: without them a
// screen reader neither says a disclosure's new state nor knows it when it lands there again.
// "collapsed" goes first, so that a screen reader reading the states as "expanded" arrives finds
// no stale "collapsed" (Orca takes that for the answer).
void tellDisclosure(const QSpiAccessibleBridge& bridge, QAccessibleInterface* face, QAccessible::State changed)
{
    const QAccessible::State now = face->state();
    if (changed.expandable)
        tellState(bridge, face, QStringLiteral("expandable"), now.expandable);
    if (changed.collapsed)
        tellState(bridge, face, QStringLiteral("collapsed"), now.collapsed);
    if (changed.expanded)
        tellState(bridge, face, QStringLiteral("expanded"), now.expanded);
}

// Tells on the bus what the bridge leaves out of `event`.
void tellLeftOut(QAccessibleEvent& event)
{
    const bool shows = event.type() == QAccessible::ObjectShow;
    const bool changes = event.type() == QAccessible::StateChanged;
    if (!shows && !changes && event.type() != QAccessible::ObjectHide)
        return;
    // Only the desktop's bridge has a bus; other platforms have nothing to tell.
    const auto* bridge = dynamic_cast<QSpiAccessibleBridge*>(platformAccessibility());
    QAccessibleInterface* face = bridge ? event.accessibleInterface() : nullptr;
    if (!face || !face->isValid())
        return;
    if (changes)
        tellDisclosure(*bridge, face, static_cast<QAccessibleStateChangeEvent&>(event).changedStates());
    else
        tellState(*bridge, face, QStringLiteral("visible"), shows);
}

void relay(QAccessibleEvent* event)
{
    ++raised;
    if (next)
        next(event);
    else if (QPlatformAccessibility* platform = platformAccessibility())
        platform->notifyAccessibilityUpdate(event);
    if (QAccessible::isActive())
        tellLeftOut(*event);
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
