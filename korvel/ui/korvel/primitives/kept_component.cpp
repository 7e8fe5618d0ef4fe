#include "ui/korvel/primitives/kept_component.h"

#include <QQmlEngine>
#include <QQmlInfo>
#include <QUrl>

namespace korvel::ui {
namespace {

QQmlComponent& keptComponent(QQmlEngine& engine, const QString& url)
{
    if (auto* kept = engine.findChild<QQmlComponent*>(url, Qt::FindDirectChildrenOnly))
        return *kept;
    auto* component = new QQmlComponent(&engine, QUrl(url), &engine);
    component->setObjectName(url);
    return *component;
}

}  // namespace

QQuickItem* makeChild(QQuickItem& owner, QQmlComponent& component, QQmlContext* context,
                      const std::function<void(QQuickItem&)>& prepare)
{
    QObject* made = component.beginCreate(context);
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qmlWarning(&owner) << "cannot make " << component.url().toString() << ": " << component.errorString();
        delete made;
        return nullptr;
    }
    item->setParent(&owner);
    item->setParentItem(&owner);
    if (prepare)
        prepare(*item);
    component.completeCreate();
    return item;
}

QQuickItem* makeKeptChild(QQuickItem& owner, const QString& url, const std::function<void(QQuickItem&)>& prepare)
{
    QQmlEngine* engine = qmlEngine(&owner);
    if (!engine)
        return nullptr;
    return makeChild(owner, keptComponent(*engine, url), qmlContext(&owner), prepare);
}

}  // namespace korvel::ui
