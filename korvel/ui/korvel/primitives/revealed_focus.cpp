#include "ui/korvel/primitives/revealed_focus.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace korvel::ui {

RevealedFocus::RevealedFocus(QObject* parent) : QObject(parent) {}

RevealedFocus::~RevealedFocus() = default;

void RevealedFocus::setDisclosure(QQuickItem* disclosure)
{
    if (disclosure == m_disclosure)
        return;
    if (m_disclosure)
        disconnect(m_disclosure, nullptr, this, nullptr);
    m_disclosure = disclosure;
    if (m_disclosure)
        connect(m_disclosure, &QQuickItem::windowChanged, this, &RevealedFocus::watch);
    watch(m_disclosure ? m_disclosure->window() : nullptr);
    emit disclosureChanged();
}

void RevealedFocus::setRevealed(QQuickItem* revealed)
{
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    emit revealedChanged();
}

void RevealedFocus::watch(QQuickWindow* window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool RevealedFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != m_window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool back =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
    if (!back && key->key() != Qt::Key_Tab)
        return false;
    QQuickItem* to = destination(m_window->activeFocusItem(), !back);
    if (!to)
        return false;
    to->forceActiveFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

// Where Tab (`forward`) or Shift+Tab from `from` goes with the revealed stops moved after the
// disclosure; none where that is where the keyboard's own order goes.
QQuickItem* RevealedFocus::destination(QQuickItem* from, bool forward) const
{
    if (!from || !m_disclosure || !m_revealed || !m_revealed->isVisible() || !m_disclosure->isVisible())
        return nullptr;
    const auto inside = [&](const QQuickItem* item) { return item && m_revealed->isAncestorOf(item); };
    QQuickItem* first = m_revealed->nextItemInFocusChain(true);
    if (!inside(first))
        return nullptr;
    QQuickItem* last = first;
    for (QQuickItem* next = last->nextItemInFocusChain(true); inside(next) && next != first;
         next = next->nextItemInFocusChain(true))
        last = next;
    QQuickItem* after = m_disclosure->nextItemInFocusChain(true);
    if (inside(after))
        return nullptr;  // They follow it already.
    QQuickItem* to = nullptr;
    if (forward)
        to = from == m_disclosure ? first : from == last ? after : nullptr;
    else
        to = from == first ? m_disclosure.data() : from == after ? last : nullptr;
    if (to || inside(from))
        return to;
    // Elsewhere the revealed stops are passed over where they stood.
    QQuickItem* next = from->nextItemInFocusChain(forward);
    if (!inside(next))
        return nullptr;
    return forward ? last->nextItemInFocusChain(true) : first->nextItemInFocusChain(false);
}

}  // namespace korvel::ui
