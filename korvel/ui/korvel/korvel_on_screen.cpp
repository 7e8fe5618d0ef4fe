#include "ui/korvel/korvel_on_screen.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel::ui {

KorvelOnScreen::KorvelOnScreen(QObject* owner) : QObject(owner), m_item(qobject_cast<QQuickItem*>(owner))
{
    if (!m_item)
        return;
    // An item's visibleChanged follows what it shows, its ancestors' visibility included.
    connect(m_item, &QQuickItem::visibleChanged, this, &KorvelOnScreen::update);
    connect(m_item, &QQuickItem::windowChanged, this, &KorvelOnScreen::watch);
    watch(m_item->window());
}

KorvelOnScreen* KorvelOnScreen::qmlAttachedProperties(QObject* owner)
{
    return new KorvelOnScreen(owner);
}

bool KorvelOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The window's exposed state is already the new one when its expose event arrives.
    if (watched == m_window && event->type() == QEvent::Expose)
        update();
    return false;
}

void KorvelOnScreen::watch(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    disconnect(m_visibility);
    m_window = window;
    if (window) {
        window->installEventFilter(this);
        m_visibility = connect(window, &QWindow::visibilityChanged, this, &KorvelOnScreen::update);
    }
    update();
}

void KorvelOnScreen::update()
{
    const bool shown = m_item && m_item->isVisible() && m_window && m_window->isExposed()
        && m_window->visibility() != QWindow::Minimized && m_window->visibility() != QWindow::Hidden;
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

}  // namespace korvel::ui
