#include "router/page_host.h"

#include "router/router.h"
#include "router/screen_factory.h"
#include "router/screen_record.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace korvel {

PageHost::PageHost(QQuickItem* parent) : QQuickItem(parent) {}

PageHost::~PageHost() = default;

void PageHost::setScreens(ScreenFactory* screens)
{
    if (m_screens == screens)
        return;
    disconnect(m_routerConnection);
    m_screens = screens;
    if (m_screens)
        m_routerConnection = connect(&m_screens->router(), &Router::changed, this, &PageHost::show);
    emit screensChanged();
    show();
}

void PageHost::setBranch(int branch)
{
    if (m_branch == branch)
        return;
    m_branch = branch;
    emit branchChanged();
    show();
}

void PageHost::componentComplete()
{
    QQuickItem::componentComplete();
    show();
}

void PageHost::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_page)
        m_page->setSize(newGeometry.size());
}

void PageHost::clear()
{
    if (m_page) {
        // Later, not now: the old page may be the one whose tap led here.
        m_page->setVisible(false);
        m_page->setParentItem(nullptr);
        m_page->deleteLater();
    }
    m_page = nullptr;
    m_shown.reset();
}

void PageHost::show()
{
    if (!isComponentComplete() || !m_screens)
        return;
    const Router& router = m_screens->router();
    const bool inShell = m_branch >= 0 && m_branch < kShellBranchCount;
    const QList<RoutePage>& stack = inShell ? router.branchStack(m_branch) : router.rootStack();
    std::optional<Shown> top;
    if (!stack.isEmpty())
        top = Shown{stack.size(), stack.last()};
    if (top == m_shown)
        return;
    clear();
    if (top) {
        QQmlEngine* engine = qmlEngine(this);
        QQmlComponent component(engine, ScreenRecords::pageUrl(top->page.screen));
        if (!component.isReady()) {
            // Qt 6.4 crashes when asked to create from a component that failed to load.
            qCritical("korvel: the page of %s did not load: %s", qPrintable(top->page.screen),
                      qPrintable(component.errorString()));
            m_shown = top;
            emit pageChanged();
            return;
        }
        QObject* viewModel = m_screens->createViewModel(top->page.screen, top->page.arguments);
        if (viewModel)
            QQmlEngine::setObjectOwnership(viewModel, QQmlEngine::CppOwnership);
        const QVariantMap route{{QStringLiteral("location"), top->page.location},
                                {QStringLiteral("screen"), top->page.screen},
                                {QStringLiteral("arguments"), top->page.arguments}};
        QVariantMap initial{{QStringLiteral("route"), route}};
        if (viewModel)
            initial.insert(QStringLiteral("viewModel"), QVariant::fromValue(viewModel));
        QObject* created = component.createWithInitialProperties(initial, qmlContext(this));
        auto* page = qobject_cast<QQuickItem*>(created);
        if (!page) {
            qCritical("korvel: the page of %s did not load: %s", qPrintable(top->page.screen),
                      qPrintable(component.errorString()));
            delete created;
            delete viewModel;
        } else {
            if (viewModel)
                viewModel->setParent(page);
            page->setParent(this);
            page->setParentItem(this);
            page->setSize(size());
            m_page = page;
        }
        m_shown = top;
    }
    emit pageChanged();
}

}  // namespace korvel
