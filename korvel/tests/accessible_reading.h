#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include "gen/translations.h"
#include "kit/app/window_kit.h"
#include "screen_reader.h"

#include <initializer_list>
#include <string>

namespace korvel::testing {

// One line a screen reader reads: an object's name and role.
struct ReadLine {
    QString name;
    QAccessible::Role role;
};

// A window read the way a screen reader reads it: its shown accessible objects, in reading order.
class AccessibleReading {
public:
    explicit AccessibleReading(const QQuickItem* anyShownItem)
        : m_objects(anyShownItem && anyShownItem->window() ? shownAccessibleObjects(anyShownItem->window())
                                                           : QList<QAccessibleInterface*>{})
    {
    }

    [[nodiscard]] const QList<QAccessibleInterface*>& objects() const { return m_objects; }

    // The shown object named exactly `name`, else null.
    [[nodiscard]] QAccessibleInterface* named(const QString& name) const
    {
        for (QAccessibleInterface* face : m_objects)
            if (face->text(QAccessible::Name) == name)
                return face;
        return nullptr;
    }

    // How `item` reads otherwise than as a shown object with `role` and `name`; empty when it reads so.
    [[nodiscard]] std::string misread(QObject* item, QAccessible::Role role, const QString& name) const
    {
        QAccessibleInterface* face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        if (!face)
            return "no accessible object";
        if (!m_objects.contains(face))
            return "not shown to a screen reader";
        if (face->role() != role)
            return "role " + std::to_string(face->role());
        if (face->text(QAccessible::Name) != name)
            return "named \"" + face->text(QAccessible::Name).toStdString() + "\"";
        return {};
    }

    // How `lines` are read otherwise than in their order, each by a shown object of that name and
    // role; empty when they are read so.
    [[nodiscard]] std::string misreadInOrder(std::initializer_list<ReadLine> lines) const
    {
        qsizetype at = 0;
        for (const ReadLine& line : lines) {
            while (at < m_objects.size() && m_objects[at]->text(QAccessible::Name) != line.name)
                ++at;
            if (at == m_objects.size())
                return "\"" + line.name.toStdString()
                    + "\" not read after the line before it; read: " + names().toStdString();
            if (m_objects[at]->role() != line.role)
                return "\"" + line.name.toStdString() + "\" read as role " + std::to_string(m_objects[at]->role());
            ++at;
        }
        return {};
    }

    // Every shown object's name, in reading order, for failure messages.
    [[nodiscard]] QString names() const
    {
        QStringList all;
        for (QAccessibleInterface* face : m_objects)
            if (!face->text(QAccessible::Name).isEmpty())
                all.append(face->text(QAccessible::Name));
        return all.join(QStringLiteral(" | "));
    }

private:
    QList<QAccessibleInterface*> m_objects;
};

// The interface a screen reader gets for `item` (null when the item is no accessible object).
inline QAccessibleInterface* accessibleOf(QObject* item)
{
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Runs the action `action` (the press action unless told) as a screen reader does; false when the
// object has no such action.
inline bool doAccessibleAction(QAccessibleInterface* face,
                               const QString& action = QAccessibleActionInterface::pressAction())
{
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// A row's texts as its one spoken name: the shown ones joined the way the locale lists them.
inline QString spokenRow(std::initializer_list<QString> parts)
{
    QString sentence;
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        sentence = sentence.isEmpty() ? part : l10n::tr().settings.rowSemantics(sentence, part);
    }
    return sentence;
}

// Presses Tab `steps` times as a keyboard user does; each stop a screen reader could not name (no
// accessible object, no name, not focusable) or that is not inside the window, by object name.
inline QStringList tabStopsAScreenReaderMisses(WindowKit& kit, int steps)
{
    QStringList missed;
    for (int step = 0; step < steps; ++step) {
        kit.press(Qt::Key_Tab);
        kit.settle(2);
        QQuickItem* item = kit.focusedItem();
        QAccessibleInterface* face = accessibleOf(item);
        const QString who = item ? item->objectName() : QStringLiteral("(nothing)");
        if (!face || face->text(QAccessible::Name).isEmpty() || !face->state().focusable) {
            missed.append(who + QStringLiteral(" (unnamed)"));
            continue;
        }
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (shown.top() < 0 || shown.bottom() > item->window()->height())
            missed.append(who + QStringLiteral(" (out of view)"));
    }
    return missed;
}

}  // namespace korvel::testing
