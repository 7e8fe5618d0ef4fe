#include "ui/korvel/primitives/kept_component.h"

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

}  // namespace korvel::ui
