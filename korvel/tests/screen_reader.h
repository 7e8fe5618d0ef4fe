#pragma once

#include <QAccessible>
#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "kit/app/accessibility_check.h"
#include "ui/korvel/primitives/announcer.h"

#include <functional>
#include <optional>

namespace korvel::testing {

// What says changes to screen readers in the engine of `page`, or null.
inline const ui::Announcer* announcerOf(QQuickItem* page)
{
    QQmlEngine* engine = page ? qmlEngine(page) : nullptr;
    return engine ? engine->singletonInstance<ui::Announcer*>(qmlTypeId("Korvel", 1, 0, "Announcer")) : nullptr;
}

// The last text the app said to screen readers from the engine of `page`, or none.
inline std::optional<QString> lastSaid(QQuickItem* page)
{
    const ui::Announcer* announcer = announcerOf(page);
    return announcer ? std::optional(announcer->text()) : std::nullopt;
}

// How many texts the app has said to screen readers from the engine of `page`. The engine may
// serve several tests: compare two counts rather than read one.
inline int timesSaid(QQuickItem* page)
{
    const ui::Announcer* announcer = announcerOf(page);
    return announcer ? announcer->serial() : 0;
}

// What a screen reader finds in a window: the accessible objects that are shown (a hidden one
// and everything inside it left out), in the tree's order, which is the order it reads them in.
inline QList<QAccessibleInterface*> shownAccessibleObjects(QQuickWindow* window)
{
    QList<QAccessibleInterface*> found;
    const auto walk = [&found](const auto& self, QAccessibleInterface* face) -> void {
        for (int i = 0; i < face->childCount(); ++i) {
            QAccessibleInterface* child = face->child(i);
            if (!child || child->state().invisible)
                continue;
            found.append(child);
            self(self, child);
        }
    };
    readyForScreenReader(*window);
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        walk(walk, root);
    return found;
}

// A text the screen shows and the name of the shown accessible object that carries it.
struct CarriedText {
    QString shown;
    QString object;
};

// Every text of `cases`, listed in reading order, is on screen and carried by a shown accessible
// object of that name, those objects in the same order as the texts.
inline void expectCarriedInOrder(QQuickWindow* window, const QStringList& visibleTexts, const QList<CarriedText>& cases)
{
    ASSERT_TRUE(window);
    const QList<QAccessibleInterface*> objects = shownAccessibleObjects(window);
    QStringList names;
    for (QAccessibleInterface* face : objects)
        names.append(face->text(QAccessible::Name));
    qsizetype after = 0;
    for (const CarriedText& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_TRUE(visibleTexts.contains(c.shown)) << "not on screen";
        EXPECT_TRUE(c.object.contains(c.shown)) << c.object.toStdString();
        const qsizetype at = names.indexOf(c.object, after);
        if (at >= 0) {
            after = at;
            continue;
        }
        ADD_FAILURE() << (names.contains(c.object) ? "read out of order: " : "no object reads: ")
                      << c.object.toStdString() << "\nread: " << names.join(" | ").toStdString();
    }
}

// The shown accessible object named `name`, null when there is none.
inline QAccessibleInterface* shownAccessibleObject(QQuickWindow* window, const QString& name)
{
    for (QAccessibleInterface* face : shownAccessibleObjects(window))
        if (face->text(QAccessible::Name) == name)
            return face;
    return nullptr;
}

// Does what a screen reader's Press does on `face`; false when it offers no such action.
inline bool pressThroughScreenReader(QAccessibleInterface* face)
{
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

// Whether `item` lies wholly inside the visible part of the list that holds it (true when no
// list holds it): a control that takes the focus must be where the user can see it.
inline bool insideItsList(QQuickItem* item)
{
    for (QQuickItem* list = item ? item->parentItem() : nullptr; list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF view = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        return view.contains(box);
    }
    return item != nullptr;
}

// Presses Tab until the control named `last` (or a control inside it) has the focus, at most
// `steps` times, expecting every control reached to lie inside the visible part of its list;
// whether `last` was reached.
template<typename Kit>
bool tabIntoViewUntil(Kit& kit, const QString& last, int steps = 16)
{
    for (int i = 0; i < steps; ++i) {
        kit.press(Qt::Key_Tab);
        QQuickItem* focused = kit.focusedItem();
        if (!focused) {
            ADD_FAILURE() << "nothing has the focus";
            return false;
        }
        QQuickItem* named = focused;
        while (named->objectName().isEmpty() && named->parentItem())
            named = named->parentItem();
        EXPECT_TRUE(insideItsList(focused)) << named->objectName().toStdString();
        if (named->objectName() == last)
            return true;
    }
    return false;
}

// The two ways of using a control that must do the same: a click, and a screen reader's Press.
struct Activation {
    const char* way;
    std::function<void(QQuickItem*)> use;
};

template<typename Kit>
QList<Activation> clickAndPress(Kit& kit)
{
    return {
        {"click", [&kit](QQuickItem* control) { kit.click(control); }},
        {"Press",
         [&kit](QQuickItem* control) {
             ASSERT_TRUE(pressThroughScreenReader(QAccessible::queryAccessibleInterface(control)));
             kit.settle();
         }},
    };
}

}  // namespace korvel::testing
