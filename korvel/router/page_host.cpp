#include "router/page_host.h"

#include "router/router.h"
#include "router/screen_factory.h"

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
        QString error;
        m_page = m_screens->createPage(top->page, *this, error);
        if (!m_page)
            qCritical("korvel: the page of %s did not load: %s", qPrintable(top->page.screen), qPrintable(error));
        m_shown = top;
    }
    emit pageChanged();
}

}  // namespace korvel
