#include "router/page_host.h"

#include "router/router.h"
#include "router/screen_factory.h"

#include <QMouseEvent>
#include <QQuickWindow>

#include <algorithm>

namespace korvel {

PageHost::PageHost(QQuickItem* parent) : QQuickItem(parent)
{
    // Only the back button: every other click belongs to the pages.
    setAcceptedMouseButtons(Qt::BackButton);
}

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
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.page)
            entry.page->setSize(newGeometry.size());
    }
}

void PageHost::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // The host of a tab that another tab, or a full-window page, covers.
    if (change != ItemVisibleHasChanged || m_entries.isEmpty())
        return;
    if (value.boolValue)
        giveFocus(m_entries.last());
    else
        takeFocus(m_entries.last());
}

void PageHost::takeFocus(Entry& entry)
{
    QQuickWindow* shownIn = window();
    QQuickItem* focused = shownIn ? shownIn->activeFocusItem() : nullptr;
    if (!focused || !entry.page || !entry.page->isAncestorOf(focused))
        return;
    entry.focus = focused;
    // Onto the host, which takes no keys: the page's own focus chain is left as it was.
    forceActiveFocus();
}

void PageHost::giveFocus(Entry& entry)
{
    // Kept while the host itself is covered (its tab is not the current one).
    if (!entry.focus || !entry.page || !entry.page->isVisible())
        return;
    entry.focus->forceActiveFocus();
    entry.focus = nullptr;
}

void PageHost::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::BackButton);
}

void PageHost::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::BackButton) {
        event->ignore();
        return;
    }
    goBack();
}

void PageHost::goBack()
{
    if (!m_page || !m_screens)
        return;
    QObject* viewModel = m_page->property("viewModel").value<QObject*>();
    if (viewModel && viewModel->metaObject()->indexOfMethod("back()") >= 0) {
        QMetaObject::invokeMethod(viewModel, "back");
        return;
    }
    static_cast<void>(m_screens->router().close(m_entries.last().key));
}

void PageHost::discard(QQuickItem* page)
{
    if (!page)
        return;
    // Gone from the window now; deleted (its view model and timers with it) as soon as the event
    // loop turns, not at once: the page may be the one whose tap led here.
    page->setVisible(false);
    page->setParentItem(nullptr);
    page->deleteLater();
}

QQuickItem* PageHost::build(const RoutePage& page)
{
    QString error;
    QQuickItem* item = m_screens->createPage(page, *this, error);
    if (!item)
        qCritical("korvel: the page of %s did not load: %s", qPrintable(page.screen), qPrintable(error));
    return item;
}

void PageHost::show()
{
    if (!isComponentComplete())
        return;
    QList<RoutePage> stack;
    if (m_screens) {
        const Router& router = m_screens->router();
        const bool inShell = m_branch >= 0 && m_branch < kShellBranchCount;
        stack = inShell ? router.branchStack(m_branch) : router.rootStack();
    }
    QList<Entry> entries;
    entries.reserve(stack.size());
    for (const RoutePage& page : std::as_const(stack)) {
        const auto kept = std::find_if(m_entries.begin(), m_entries.end(),
                                       [&page](const Entry& entry) { return entry.key == page.key; });
        entries.append(kept == m_entries.end() ? Entry{page.key} : *kept);
    }
    for (const Entry& entry : std::as_const(m_entries)) {
        const bool stays =
            std::any_of(entries.begin(), entries.end(), [&entry](const Entry& next) { return next.key == entry.key; });
        if (!stays)
            discard(entry.page);
    }
    m_entries = entries;
    if (!m_entries.isEmpty() && !m_entries.last().built) {
        m_entries.last().page = build(stack.last());
        m_entries.last().built = true;
    }
    const QQuickItem* top = m_entries.isEmpty() ? nullptr : m_entries.last().page.data();
    for (Entry& entry : m_entries) {
        if (entry.page && entry.page != top) {
            takeFocus(entry);
            entry.page->setVisible(false);
        }
    }
    if (m_page == top)
        return;
    if (!m_entries.isEmpty() && m_entries.last().page) {
        m_entries.last().page->setVisible(true);
        giveFocus(m_entries.last());
    }
    m_page = m_entries.isEmpty() ? nullptr : m_entries.last().page;
    emit pageChanged();
}

}  // namespace korvel
