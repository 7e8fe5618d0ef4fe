#include "ui/korvel/primitives/drawn_texts.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace korvel::ui {
namespace {

constexpr char kOwnName[] = "korvelDrawnName";
constexpr char kOwnRole[] = "korvelDrawnRole";

void carryAll(QQuickItem& item)
{
    if (dynamic_cast<DrawsTexts*>(&item))
        carryDrawnTexts(item);
    for (QQuickItem* child : item.childItems())
        carryAll(*child);
}

// Turned on by the platform when a screen reader starts, before or after the windows are made.
class Activation final : public QAccessible::ActivationObserver {
public:
    Activation() { QAccessible::installActivationObserver(this); }
    Q_DISABLE_COPY_MOVE(Activation)
    ~Activation() override = default;

    bool wanted = false;

    void accessibilityActiveChanged(bool active) override
    {
        if (!active || wanted)
            return;
        wanted = true;
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (auto* quick = qobject_cast<QQuickWindow*>(window))
                carryAll(*quick->contentItem());
        }
    }
};

Activation& activation()
{
    static Activation observer;
    return observer;
}

// The Accessible attached object of `item`, made when missing. Qt Quick's type is not public: its
// meta-object is found by name once the engine has made one, and until then the item's QML context
// makes it.
QObject* accessibleOf(QQuickItem& item)
{
    static const QMetaObject* type = nullptr;
    if (!type)
        type = QMetaType::fromName("QQuickAccessibleAttached*").metaObject();
    if (type)
        return qmlAttachedPropertiesObject(&item, qmlAttachedPropertiesFunction(&item, type), true);
    QQmlContext* context = qmlContext(&item);
    if (!context)
        return nullptr;
    static_cast<void>(QQmlProperty(&item, QStringLiteral("Accessible.role"), context).read());
    for (QObject* child : item.children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            type = child->metaObject();
            return child;
        }
    }
    return nullptr;
}

// Keeps the item's own name in step with what it draws; lives with the accessible object.
class DrawnName final : public QObject {
    Q_OBJECT

public:
    DrawnName(QQuickItem& item, QObject& accessible) : QObject(&accessible), m_item(item) {}

    Q_SLOT void follow()
    {
        if (const auto* draws = dynamic_cast<const DrawsTexts*>(&m_item))
            parent()->setProperty("name", draws->spokenText());
    }

private:
    QQuickItem& m_item;
};

}  // namespace

bool accessibilityWanted()
{
    return activation().wanted || QAccessible::isActive();
}

void carryDrawnTexts(QQuickItem& item)
{
    if (!accessibilityWanted())
        return;
    const auto* draws = dynamic_cast<const DrawsTexts*>(&item);
    QObject* accessible = draws ? accessibleOf(item) : nullptr;
    if (!accessible)
        return;
    // A role the page gave stays; one of the item's own follows what the item is now.
    if (accessible->property(kOwnRole).toBool() || accessible->property("role").toInt() == QAccessible::NoRole) {
        accessible->setProperty(kOwnRole, true);
        accessible->setProperty("role", int(draws->drawnRole()));
    }
    if (accessible->property(kOwnName).isValid())
        return;
    // A name the page gave stays; a name of the item's own follows its texts.
    const bool own = accessible->property("name").toString().isEmpty();
    accessible->setProperty(kOwnName, own);
    if (!own)
        return;
    auto* name = new DrawnName(item, *accessible);
    name->follow();
    const QMetaObject* type = item.metaObject();
    const int texts = type->indexOfProperty("drawnTexts");
    if (texts < 0 || !type->property(texts).hasNotifySignal())
        return;
    QObject::connect(&item, type->property(texts).notifySignal(), name,
                     name->metaObject()->method(name->metaObject()->indexOfSlot("follow()")));
}

}  // namespace korvel::ui

#include "drawn_texts.moc"
