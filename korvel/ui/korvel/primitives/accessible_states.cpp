#include "ui/korvel/primitives/accessible_states.h"

#include <QAccessible>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuick/private/qaccessiblequickitem_p.h>
#include <QtQuick/private/qquickitem_p.h>

namespace korvel::ui {
namespace {

QMetaProperty flagOf(const QQuickItem& item, const char* name)
{
    const QMetaObject* type = item.metaObject();
    const int index = type->indexOfProperty(name);
    return index >= 0 && type->property(index).metaType() == QMetaType::fromType<bool>() ? type->property(index)
                                                                                         : QMetaProperty();
}

// Where `item` is drawn, on the screen: the box its size (its implicit size, when it has none)
// maps to; a point where it stands when it has neither.
QRect drawnBox(const QQuickItem& item)
{
    const QSizeF own(item.width(), item.height());
    const QSizeF size = own.isEmpty() ? QSizeF(item.implicitWidth(), item.implicitHeight()) : own;
    const QRectF box = item.mapRectToScene(QRectF(QPointF(), size.isEmpty() ? QSizeF() : size));
    return {item.window()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize()};
}

// Qt Quick's accessible item with the states the item draws itself.
class StatefulItem final : public QAccessibleQuickItem {
public:
    explicit StatefulItem(QQuickItem& item)
        : QAccessibleQuickItem(&item), m_disabled(flagOf(item, "disabled")), m_expandable(flagOf(item, "expandable")),
          m_expanded(flagOf(item, "expanded")), m_readOnly(flagOf(item, "readOnly"))
    {
    }

    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleQuickItem::state();
        const QQuickItem* shown = item();
        if (!shown->isEnabled() || (m_disabled.isValid() && m_disabled.read(shown).toBool()))
            state.disabled = true;
        if (m_expandable.isValid() && m_expandable.read(shown).toBool()) {
            state.expandable = true;
            state.expanded = m_expanded.isValid() && m_expanded.read(shown).toBool();
            state.collapsed = !state.expanded;
        }
        // A field that holds a text to read and take, not to edit, reads as such.
        if (role() == QAccessible::EditableText && m_readOnly.isValid() && m_readOnly.read(shown).toBool()) {
            state.readOnly = true;
            state.editable = false;
        }
        return state;
    }

    // Qt Quick lists a control's press once for its role and again for the page's handler; and a
    // text whose item has a handler for when it acts as a button (a line that opens a drawer only in
    // developer mode) would offer a press that does nothing. A control drawn unavailable offers no
    // press or toggle either: asked for one, it would answer that it acted and do nothing.
    [[nodiscard]] QStringList actionNames() const override
    {
        QStringList names = QAccessibleQuickItem::actionNames();
        names.removeDuplicates();
        if (role() == QAccessible::StaticText || role() == QAccessible::Heading || state().disabled) {
            names.removeAll(QAccessibleActionInterface::pressAction());
            names.removeAll(QAccessibleActionInterface::toggleAction());
        }
        return names;
    }

    // Where the item is drawn, on the screen. Qt Quick's own gives an item without a size its
    // parent's, from the item's place: a Tab stop of no size at a column's trailing edge, in a
    // mirrored layout, then reaches a column's width past the window. An item without a size is
    // where it stands, at its implicit size if it has one, and the box it maps to is right under
    // any transform.
    [[nodiscard]] QRect rect() const override
    {
        const QQuickItem* shown = item();
        if (!shown->window() || !shown->isVisible() || qFuzzyIsNull(shown->opacity()))
            return {};
        return drawnBox(*shown);
    }

    // No attributes, over the whole text: Qt Quick's own answers an empty range at every offset,
    // which screen readers, splitting a line by its attributes' ranges, then read as no text.
    [[nodiscard]] QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    [[nodiscard]] const QMetaProperty& disabledFlag() const { return m_disabled; }
    [[nodiscard]] const QMetaProperty& expandableFlag() const { return m_expandable; }
    [[nodiscard]] const QMetaProperty& expandedFlag() const { return m_expanded; }

private:
    QMetaProperty m_disabled;
    QMetaProperty m_expandable;
    QMetaProperty m_expanded;
    QMetaProperty m_readOnly;
};

// Tells assistive technologies that the sending item's state changed.
class StateRelay final : public QObject {
    Q_OBJECT

public:
    Q_SLOT void disabledChanged()
    {
        tell([](QAccessible::State& changed) { changed.disabled = true; });
    }
    // A control that comes to open part of the page, or stops, reads as expanded or as collapsed
    // (whichever its `expanded` says) from then on, or no longer.
    Q_SLOT void expandableChanged()
    {
        const bool open = sender()->property("expanded").toBool();
        tell([open](QAccessible::State& changed) {
            changed.expandable = true;
            if (open)
                changed.expanded = true;
            else
                changed.collapsed = true;
        });
    }
    // Only a control that opens part of the page reads as expanded or collapsed.
    Q_SLOT void expandedChanged()
    {
        if (!sender()->property("expandable").toBool())
            return;
        tell([](QAccessible::State& changed) {
            changed.expanded = true;
            changed.collapsed = true;
        });
    }

    static StateRelay& instance()
    {
        static StateRelay relay;
        return relay;
    }

    void follow(QQuickItem& item, const StatefulItem& face)
    {
        connect(&item, &QQuickItem::enabledChanged, this, &StateRelay::disabledChanged);
        followFlag(item, face.disabledFlag(), "disabledChanged()");
        followFlag(item, face.expandableFlag(), "expandableChanged()");
        followFlag(item, face.expandedFlag(), "expandedChanged()");
    }

private:
    void followFlag(QQuickItem& item, const QMetaProperty& flag, const char* slot)
    {
        if (flag.hasNotifySignal())
            connect(&item, flag.notifySignal(), this, metaObject()->method(metaObject()->indexOfSlot(slot)));
    }

    template<typename Mark>
    void tell(Mark mark)
    {
        QAccessible::State changed;
        mark(changed);
        QAccessibleStateChangeEvent event(sender(), changed);
        QAccessible::updateAccessibility(&event);
    }
};

QAccessibleInterface* statefulItem(const QString& /*className*/, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    // As Qt Quick's own: only an item that assistive technologies are meant to see.
    if (!item || !QQuickItemPrivate::get(item)->isAccessible)
        return nullptr;
    auto* face = new StatefulItem(*item);
    StateRelay::instance().follow(*item, *face);
    return face;
}

}  // namespace

void exposeItemStates()
{
    static const bool installed = [] {
        QAccessible::installFactory(&statefulItem);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace korvel::ui

#include "accessible_states.moc"
