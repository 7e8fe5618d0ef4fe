#include "router/screen_factory.h"

#include "router/screen_record.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

namespace korvel {

ScreenFactory::ScreenFactory(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router)
{
}

QObject* ScreenFactory::createViewModel(const RoutePage& page) const
{
    const ScreenRecord* record = ScreenRecords::find(page.screen);
    if (!record || !record->viewModel)
        return nullptr;
    return record->viewModel({m_container, page.arguments, m_router, PageHandle(m_router, page.key)});
}

QQuickItem* ScreenFactory::createPage(const RoutePage& page, QQuickItem& host, QString& error) const
{
    QQmlComponent component(qmlEngine(&host), ScreenRecords::pageUrl(page.screen));
    // Qt 6.4 crashes when asked to create from a component that failed to load.
    if (!component.isReady()) {
        error = component.errorString();
        return nullptr;
    }
    QObject* viewModel = createViewModel(page);
    if (viewModel)
        QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::CppOwnership);
    const QVariantMap route{{QStringLiteral("location"), page.location},
                            {QStringLiteral("screen"), page.screen},
                            {QStringLiteral("arguments"), page.arguments}};
    QVariantMap initial{{QStringLiteral("route"), route}};
    if (viewModel)
        initial.insert(QStringLiteral("viewModel"), QVariant::fromValue(viewModel));
    QObject* created = component.createWithInitialProperties(initial, qmlContext(&host));
    auto* item = qobject_cast<QQuickItem*>(created);
    if (!item) {
        error = component.errorString();
        delete created;
        delete viewModel;
        return nullptr;
    }
    if (viewModel)
        viewModel->setParent(item);
    item->setParent(&host);
    item->setParentItem(&host);
    item->setSize(host.size());
    return item;
}

}  // namespace korvel
