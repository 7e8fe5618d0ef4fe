/*
 * Starts asynchronous loads of the root page and of the pages matched by the first tab's location;
 * if no route matches, only the root page is loaded.
 */
#include "app/page_preload.h"

#include "app/korvel_app.h"
#include "router/route_table.h"
#include "router/screen_record.h"

#include <QQmlComponent>

namespace korvel {

PagePreload::PagePreload(QQmlEngine& engine)
{
    QList<QUrl> urls{KorvelApp::rootPageUrl()};
    if (const auto first = RouteTable::match(QLatin1String(kShellTabs.front().initialLocation))) {
        for (const RoutePage& page : first->pages)
            urls.append(ScreenRecords::pageUrl(page.screen));
    }
    for (const QUrl& url : urls)
        m_components.emplace_back(new QQmlComponent(&engine, url, QQmlComponent::Asynchronous, &engine));
}

PagePreload::~PagePreload()
{
    // A component the engine already deleted reads as null here, and deleting null does nothing.
    for (const QPointer<QQmlComponent>& component : m_components)
        delete component.data();
}

}  // namespace korvel
