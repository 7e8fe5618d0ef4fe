#include "router/page_host.h"

#include "router/router.h"
#include "router/screen_factory.h"
#include "ui/korvel/primitives/korvel_scaffold.h"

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
    if (change == ItemSceneChange) {
        disconnect(m_focusLost);
        // A control that goes while it has the focus (a closed sheet's opener, a removed row)
        // leaves it to no item: the page that shows takes it back.
        if (QQuickWindow* shownIn = value.window)
            m_focusLost = connect(shownIn, &QQuickWindow::activeFocusItemChanged, this, [this, shownIn] {
                // A window in the background has no focus item, and keeps the one it had. The
                // window's own root item has it only while the window's items take the keys, which
                // they do also before the desktop has told the window that it is the active one
                // (a start, a busy desktop): the page takes it back then too.
                const QQuickItem* focused = shownIn->activeFocusItem();
                if (focused == shownIn->contentItem() || (!focused && shownIn->isActive()))
                    enterSoon();
            });
        return;
    }
    // The host of a tab that another tab, or a full-window page, covers.
    if (change != ItemVisibleHasChanged || m_entries.isEmpty())
        return;
    if (value.boolValue)
        enterSoon();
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

bool PageHost::inPopup(const QQuickItem& item)
{
    for (const QQuickItem* above = item.parentItem(); above; above = above->parentItem()) {
        if (above->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

QQuickItem* PageHost::focusChosenIn(QQuickItem& page)
{
    // The focus scopes around an item that has the focus all have it too when it was given the
    // focus as a whole (forceActiveFocus), unlike the item a scope keeps for when it gets it.
    const auto chosen = [&page](const QQuickItem& item) {
        for (const QQuickItem* up = &item; up && up != &page; up = up->parentItem()) {
            if (!up->hasFocus() && (up == &item || up->isFocusScope()))
                return false;
        }
        return item.activeFocusOnTab() && item.isVisible();
    };
    QList<QQuickItem*> items = page.childItems();
    while (!items.isEmpty()) {
        QQuickItem* item = items.takeFirst();
        if (chosen(*item))
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

void PageHost::enterSoon()
{
    if (m_entering)
        return;
    m_entering = true;
    QMetaObject::invokeMethod(this, &PageHost::enter, Qt::QueuedConnection);
}

void PageHost::enter()
{
    m_entering = false;
    QQuickWindow* shownIn = window();
    // Kept while the host itself is covered (its tab is not the current one).
    if (!shownIn || !isVisible() || m_entries.isEmpty() || !m_page || !m_page->isVisible())
        return;
    Entry& entry = m_entries.last();
    QQuickItem* focused = shownIn->activeFocusItem();
    if (focused && (m_page->isAncestorOf(focused) || inPopup(*focused)))
        return;
    // A page tab that an arrow moved to keeps the keyboard while its page shows: the user is moving
    // through the tabs.
    if (focused && focused->property("keepsFocus").toBool())
        return;
    if (entry.focus && entry.focus->isVisible() && m_page->isAncestorOf(entry.focus)) {
        entry.focus->forceActiveFocus(Qt::OtherFocusReason);
        entry.focus = nullptr;
        return;
    }
    entry.focus = nullptr;
    if (QQuickItem* chosen = focusChosenIn(*m_page)) {
        chosen->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    auto* scaffold = qobject_cast<ui::KorvelScaffold*>(m_page.data());
    QQuickItem* heading = scaffold ? scaffold->heading() : nullptr;
    if (heading && heading->isVisible()) {
        heading->forceActiveFocus(Qt::OtherFocusReason);
        return;
    }
    // No heading: the page's first control, or the page itself, so that the keys stay in it.
    QQuickItem* first = m_page->nextItemInFocusChain(true);
    (first && m_page->isAncestorOf(first) ? first : m_page.data())->forceActiveFocus(Qt::OtherFocusReason);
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
    // The covered pages give up the focus before the new one is made, which may take it.
    for (qsizetype i = 0; i + 1 < m_entries.size(); ++i) {
        if (Entry& entry = m_entries[i]; entry.page) {
            takeFocus(entry);
            entry.page->setVisible(false);
        }
    }
    if (!m_entries.isEmpty() && !m_entries.last().built) {
        // A page made while another item holds the window's focus loses the control it gives
        // the focus to as it is made (a form's first field).
        if (hasFocus())
            setFocus(false);
        m_entries.last().page = build(stack.last());
        m_entries.last().built = true;
    }
    const QQuickItem* top = m_entries.isEmpty() ? nullptr : m_entries.last().page.data();
    if (m_page == top)
        return;
    if (!m_entries.isEmpty() && m_entries.last().page)
        m_entries.last().page->setVisible(true);
    m_page = m_entries.isEmpty() ? nullptr : m_entries.last().page;
    enterSoon();
    emit pageChanged();
}

}  // namespace korvel
