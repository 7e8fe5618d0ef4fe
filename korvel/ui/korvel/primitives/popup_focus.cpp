#include "ui/korvel/primitives/popup_focus.h"

#include <QQuickWindow>

namespace korvel::ui {

PopupFocus::PopupFocus(QObject* parent) : QObject(parent) {}

PopupFocus::~PopupFocus() = default;

void PopupFocus::setPopup(QObject* popup)
{
    if (popup == m_popup)
        return;
    if (m_popup)
        disconnect(m_popup, nullptr, this, nullptr);
    m_popup = popup;
    if (m_popup) {
        connect(m_popup, SIGNAL(aboutToShow()), this, SLOT(opening()));
        connect(m_popup, SIGNAL(closed()), this, SLOT(closed()));
    }
    emit popupChanged();
}

void PopupFocus::setEntry(QQuickItem* entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
}

QQuickItem* PopupFocus::content() const
{
    return m_popup ? m_popup->property("contentItem").value<QQuickItem*>() : nullptr;
}

void PopupFocus::opening()
{
    const auto* overlay = m_popup->property("parent").value<QQuickItem*>();
    m_opener = overlay && overlay->window() ? overlay->window()->activeFocusItem() : nullptr;
    // Once the popup has taken the focus itself.
    QMetaObject::invokeMethod(this, &PopupFocus::moveIn, Qt::QueuedConnection);
}

void PopupFocus::moveIn()
{
    QQuickItem* inside = content();
    if (!inside || !m_popup->property("visible").toBool())
        return;
    QQuickItem* first = m_entry ? m_entry.data() : inside->nextItemInFocusChain(true);
    if (!first || (first != inside && !inside->isAncestorOf(first)))
        return;
    // A scope would hand the focus on to the control it had when the popup last closed.
    if (QQuickItem* kept = first->isFocusScope() ? first->scopedFocusItem() : nullptr)
        kept->setFocus(false);
    first->forceActiveFocus(Qt::OtherFocusReason);
}

void PopupFocus::closed()
{
    const QPointer<QQuickItem> opener = std::exchange(m_opener, nullptr);
    const QQuickItem* inside = content();
    if (opener && opener->isVisible() && !(inside && inside->isAncestorOf(opener)))
        opener->forceActiveFocus(Qt::OtherFocusReason);
}

}  // namespace korvel::ui
