#include "ui/korvel/primitives/kept_component.h"

#include <QQmlInfo>
#include <QUrl>

namespace korvel::ui {

QQmlComponent& keptComponent(QQmlEngine& engine, const QString& url)
{
    if (auto* kept = engine.findChild<QQmlComponent*>(url, Qt::FindDirectChildrenOnly))
        return *kept;
    auto* component = new QQmlComponent(&engine, QUrl(url), &engine);
    component->setObjectName(url);
    return *component;
}

QQuickItem* makeKeptChild(QQuickItem& owner, const QString& url, const std::function<void(QQuickItem&)>& prepare)
{
    QQmlEngine* engine = qmlEngine(&owner);
    if (!engine)
        return nullptr;
    QQmlComponent& component = keptComponent(*engine, url);
    QObject* made = component.beginCreate(qmlContext(&owner));
    auto* item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        qmlWarning(&owner) << "cannot make " << url << ": " << component.errorString();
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

}  // namespace korvel::ui
