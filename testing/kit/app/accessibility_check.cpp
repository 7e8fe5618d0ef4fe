#include "kit/app/accessibility_check.h"

#include "ui/korvel/primitives/accessible_events.h"
#include "ui/korvel/primitives/accessible_states.h"
#include "ui/korvel/primitives/announcer.h"
#include "ui/korvel/primitives/drawn_texts.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QHash>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cstdlib>

namespace korvel::testing {
namespace {

// Case and runs of white space aside: a button draws its label in capitals, a wrapped text breaks
// its lines where the name has spaces.
QString folded(const QString& text)
{
    return text.simplified().toCaseFolded();
}

// A text worth reading: one with a letter or a digit (not a lone dash, dot or arrow).
bool readable(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// How a fault names an item: its object name, or its type under the nearest named item.
QString described(const QQuickItem* item)
{
    if (!item->objectName().isEmpty())
        return QLatin1Char('"') + item->objectName() + QLatin1Char('"');
    QString type = QString::fromLatin1(item->metaObject()->className());
    type = type.left(type.indexOf(QLatin1Char('_')) < 0 ? type.size() : type.indexOf(QLatin1Char('_')));
    for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
        if (!above->objectName().isEmpty())
            return type + QStringLiteral(" in \"") + above->objectName() + QLatin1Char('"');
    }
    return type;
}

// The accessible objects a screen reader reaches from the window, with what each carries.
struct Tree {
    QHash<const QQuickItem*, QString> carried;
    QList<QAccessibleInterface*> objects;
};

void walk(QAccessibleInterface* face, Tree& tree, QSet<QAccessibleInterface*>& seen, int depth)
{
    if (!face || !face->isValid() || seen.contains(face) || depth > 64)
        return;
    seen.insert(face);
    if (face->state().invisible)
        return;
    if (auto* item = qobject_cast<QQuickItem*>(face->object())) {
        tree.carried.insert(item,
                            folded(face->text(QAccessible::Name) + u'\n' + face->text(QAccessible::Description) + u'\n'
                                   + face->text(QAccessible::Value)));
        tree.objects.append(face);
    }
    for (int i = 0; i < face->childCount(); ++i)
        walk(face->child(i), tree, seen, depth + 1);
}

// The texts an item shows: a text item's own, or those a painted item lists.
QStringList shownTexts(const QQuickItem& item)
{
    if (item.inherits("QQuickText") || item.inherits("QQuickTextEdit")) {
        // Rich or styled text reads without its markup.
        const QString text = item.property("textFormat").toInt() != Qt::PlainText
                && Qt::mightBeRichText(item.property("text").toString())
            ? QTextDocumentFragment::fromHtml(item.property("text").toString()).toPlainText()
            : item.property("text").toString();
        return {text};
    }
    if (item.inherits("QQuickTextInput")) {
        // A password's dots say nothing; the field's value is the text's carrier.
        if (item.property("echoMode").toInt() != 0)
            return {};
        return {item.property("text").toString()};
    }
    return item.property("drawnTexts").toStringList();
}

struct Shown {
    const QQuickItem* item;
    QString text;
};

// The texts on screen: of items shown, not transparent, with some part inside the window and
// inside every clipping item above them.
void collect(const QQuickItem& item, QRectF visibleArea, qreal opacity, QList<Shown>& found,
             QList<const QQuickItem*>& tabStops)
{
    if (!item.isVisible())
        return;
    opacity *= item.opacity();
    if (opacity <= 0.01)
        return;
    const QRectF box = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    if (item.clip())
        visibleArea = visibleArea.intersected(box);
    if (box.intersects(visibleArea) || (box.width() == 0 && visibleArea.contains(box.topLeft()))) {
        for (const QString& text : shownTexts(item)) {
            if (readable(text))
                found.append({&item, text});
        }
        if (item.activeFocusOnTab() && item.isEnabled())
            tabStops.append(&item);
    }
    if (visibleArea.isEmpty())
        return;
    for (const QQuickItem* child : item.childItems())
        collect(*child, visibleArea, opacity, found, tabStops);
}

bool within(const QQuickItem* item, const QQuickItem* above)
{
    for (; item; item = item->parentItem()) {
        if (item == above)
            return true;
    }
    return false;
}

// The words of `text`: its runs of letters and digits, folded. A name that says a row's texts in a
// sentence keeps their words but not their separators ("5 GB · 30 days" read as "5 GB for 30 days").
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}\\p{M}]+"));
    return folded(text).split(separators, Qt::SkipEmptyParts);
}

bool says(const QString& carried, const QStringList& words)
{
    return std::all_of(words.cbegin(), words.cend(), [&](const QString& word) { return carried.contains(word); });
}

// Whether a screen reader can read `text`, drawn by `item`: an object at the item or above it
// carries its words, or one beside it under the same parent (a field named by the label over it).
bool carried(const Tree& tree, const QQuickItem* item, const QString& text)
{
    const QStringList words = wordsOf(text);
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        const auto found = tree.carried.constFind(at);
        if (found != tree.carried.constEnd() && says(*found, words))
            return true;
    }
    const QQuickItem* parent = item->parentItem();
    for (auto it = tree.carried.constBegin(); parent && it != tree.carried.constEnd(); ++it) {
        if (within(it.key(), parent) && says(it.value(), words))
            return true;
    }
    return false;
}

// The Accessible attached object of `item`, when it has one.
QObject* attachedTo(const QQuickItem& item)
{
    for (QObject* child : item.children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

// Reads whether a handler listens to a signal of the attached object: a test may look where the
// object's own class does.
struct Listened : QObject {
    static bool to(QObject& object, const char* signal)
    {
        const QMetaObject* type = object.metaObject();
        const int index = type->indexOfSignal(signal);
        return index >= 0 && static_cast<Listened&>(object).isSignalConnected(type->method(index));
    }
};

// Whether pressing (or toggling) `item` through its accessible object does something: a handler
// of the page's, or the item's own accessible action.
bool handled(const QQuickItem& item, const QString& action)
{
    const bool toggle = action == QAccessibleActionInterface::toggleAction();
    if (QObject* attached = attachedTo(item);
        attached && Listened::to(*attached, toggle ? "toggleAction()" : "pressAction()"))
        return true;
    const QByteArray own = "accessible" + action.toLatin1() + "Action()";
    return item.metaObject()->indexOfMethod(own.constData()) >= 0;
}

// Where `item` is drawn, on the screen: the box its bounds map to.
QRect drawnAt(const QQuickItem& item)
{
    const QRectF box = item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    return {item.window()->mapToGlobal(box.topLeft().toPoint()), box.size().toSize()};
}

QString described(const QRect& box)
{
    return QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

// Whether two boxes are the same but for rounding.
bool near(const QRect& one, const QRect& other)
{
    return std::abs(one.left() - other.left()) <= 1 && std::abs(one.top() - other.top()) <= 1
        && std::abs(one.right() - other.right()) <= 1 && std::abs(one.bottom() - other.bottom()) <= 1;
}

// Mouse review and magnifiers find an object where its extents say it is: where its item is
// drawn, or, for an item of no size (a Tab stop before a list), nowhere or within the window it
// stands in.
void checkExtents(QAccessibleInterface& face, const QQuickItem& item, const QQuickWindow& window, QStringList& faults)
{
    const QRect extents = face.rect();
    const QRect drawn = drawnAt(item);
    const QRect area(window.mapToGlobal(QPoint(0, 0)), window.size());
    if (item.width() > 0 && item.height() > 0
            ? !near(extents, drawn)
            : area.contains(drawn.topLeft()) && !extents.isEmpty() && !area.adjusted(-1, -1, 1, 1).contains(extents))
        faults.append(QStringLiteral("%1's extents (%2) are not where it is drawn (%3)")
                          .arg(described(&item), described(extents), described(drawn)));
}

// Whether `item` declares the flag `name`, as the accessible states read it.
bool declares(const QQuickItem& item, const char* name)
{
    const int index = item.metaObject()->indexOfProperty(name);
    return index >= 0 && item.metaObject()->property(index).metaType() == QMetaType::fromType<bool>();
}

// What a screen reader misses of the state of the control `face` (of `item`): whether it is
// available, and whether what it opens is open.
void checkStates(QAccessibleInterface& face, const QQuickItem& item, QStringList& faults)
{
    const QString name = face.text(QAccessible::Name).simplified();
    // A disclosure says whether it is open, or screen readers hear only that it opens something.
    if (declares(item, "expandable") != declares(item, "expanded"))
        faults.append(QStringLiteral("control %1 (\"%2\") says it opens part of the page but not whether it is open")
                          .arg(described(&item), name));
    // A control that takes no input (its `interactive` is off: a switch that only shows a state)
    // reads as one that does unless it says it is unavailable: asked to act, it would answer that
    // it did, and nothing would change.
    QAccessibleActionInterface* actions = face.actionInterface();
    const bool acts = actions
        && (actions->actionNames().contains(QAccessibleActionInterface::pressAction())
            || actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    if (acts && !face.state().disabled && declares(item, "interactive") && !item.property("interactive").toBool())
        faults.append(
            QStringLiteral("control %1 (\"%2\") takes no input and reads as available").arg(described(&item), name));
}

// Whether `item` is of the QML type `type` (or one made from it).
bool isA(const QQuickItem& item, QLatin1String type)
{
    for (const QMetaObject* meta = item.metaObject(); meta; meta = meta->superClass()) {
        if (QLatin1String(meta->className()).startsWith(type + QLatin1String("_QML")))
            return true;
    }
    return false;
}

// One of a group (a page tab, a radio button) and the group itself read as such only when made by
// the group piece, which gives them the keys and states that go with the role: a page that set the
// role itself would have its members read as one thing and act as another.
void checkGroupRole(QAccessibleInterface& face, const QQuickItem& item, QStringList& faults)
{
    const QAccessible::Role role = face.role();
    // The server picker's rows are radio buttons of their own: each its own Tab stop, as some
    // carry a delete control and the list makes only the rows in view.
    if ((role == QAccessible::PageTab || role == QAccessible::RadioButton) && !isA(item, QLatin1String("KorvelChoice"))
        && !item.inherits("korvel::PickerLine"))
        faults.append(QStringLiteral("%1 (\"%2\") reads as one of a group but is no KorvelChoice")
                          .arg(described(&item), face.text(QAccessible::Name).simplified()));
    if (role == QAccessible::PageTabList && !isA(item, QLatin1String("KorvelChoiceGroup")))
        faults.append(
            QStringLiteral("%1 reads as a group of page tabs but is no KorvelChoiceGroup").arg(described(&item)));
}

// What the app says to screen readers now, from the engine of the object `face`.
QString noticeNow(QAccessibleInterface& face)
{
    QQmlEngine* engine = qmlEngine(face.object());
    const int type = qmlTypeId("Korvel", 1, 0, "Announcer");
    const auto* announcer = engine && type >= 0 ? engine->singletonInstance<ui::Announcer*>(type) : nullptr;
    return announcer ? announcer->notice() : QString();
}

}  // namespace

bool accessibilityCheckOn()
{
    return qgetenv("KORVEL_A11Y_CHECK") != "0";
}

void turnAccessibilityOn()
{
    ui::exposeItemStates();
    ui::relayAccessibleEvents();
    // As the app does with its window, so that the windows hear the change.
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window))
            ui::followScreenReaders(*quick);
    }
    QAccessible::setActive(true);
}

void readyForScreenReader(QQuickWindow& window)
{
    turnAccessibilityOn();
    // What the app does on the window's next frame, done now: the state was just drawn.
    ui::carryShownTexts(window);
}

namespace {

// The window's accessible tree, read as a screen reader reads it.
Tree shownTree(QQuickWindow& window)
{
    readyForScreenReader(window);
    Tree tree;
    QSet<QAccessibleInterface*> seen;
    walk(QAccessible::queryAccessibleInterface(&window), tree, seen, 0);
    return tree;
}

QStringList faultsIn(QQuickWindow& window, const Tree& tree)
{
    QStringList faults;
    QList<Shown> texts;
    QList<const QQuickItem*> tabStops;
    collect(*window.contentItem(), QRectF(QPointF(0, 0), window.size()), 1, texts, tabStops);
    for (const Shown& shown : texts) {
        if (!carried(tree, shown.item, shown.text))
            faults.append(QStringLiteral("text \"%1\" (%2) is carried by no accessible object")
                              .arg(shown.text.simplified(), described(shown.item)));
    }
    for (QAccessibleInterface* face : std::as_const(tree.objects)) {
        // A text or heading that says nothing is read as an empty line.
        const QAccessible::Role role = face->role();
        if ((role == QAccessible::StaticText || role == QAccessible::Heading)
            && (face->text(QAccessible::Name) + face->text(QAccessible::Description) + face->text(QAccessible::Value))
                   .trimmed()
                   .isEmpty())
            faults.append(QStringLiteral("%1 %2 says nothing")
                              .arg(role == QAccessible::Heading ? QStringLiteral("heading") : QStringLiteral("text"),
                                   described(qobject_cast<QQuickItem*>(face->object()))));
        // A notification shows only while it is said: flat review would read it again later.
        if (role == QAccessible::Notification && face->text(QAccessible::Name) != noticeNow(*face))
            faults.append(QStringLiteral("notification \"%1\" still shows after it was said")
                              .arg(face->text(QAccessible::Name).simplified()));
        // A dialog is announced by its name as it opens.
        if (role == QAccessible::Dialog && face->text(QAccessible::Name).trimmed().isEmpty())
            faults.append(
                QStringLiteral("dialog %1 has no name").arg(described(qobject_cast<QQuickItem*>(face->object()))));
        const auto* item = qobject_cast<QQuickItem*>(face->object());
        checkGroupRole(*face, *item, faults);
        checkExtents(*face, *item, window, faults);
        checkStates(*face, *item, faults);
        QAccessibleActionInterface* actions = face->actionInterface();
        if (!actions)
            continue;
        for (const QString& action : actions->actionNames()) {
            if (action != QAccessibleActionInterface::pressAction()
                && action != QAccessibleActionInterface::toggleAction())
                continue;
            if (face->text(QAccessible::Name).trimmed().isEmpty()) {
                faults.append(QStringLiteral("control %1 has a %2 action and no name").arg(described(item), action));
                break;
            }
            if (!face->state().disabled && !handled(*item, action))
                faults.append(QStringLiteral("control %1 (\"%2\"): its %3 action does nothing")
                                  .arg(described(item), face->text(QAccessible::Name).simplified(), action));
        }
    }
    // Tab lands on it, so the screen reader says what has the focus: an object of its own, named.
    for (const QQuickItem* stop : std::as_const(tabStops)) {
        if (!tree.carried.contains(stop))
            faults.append(QStringLiteral("Tab stop %1 is no accessible object").arg(described(stop)));
        else if (QAccessible::queryAccessibleInterface(const_cast<QQuickItem*>(stop))
                     ->text(QAccessible::Name)
                     .trimmed()
                     .isEmpty())
            faults.append(QStringLiteral("Tab stop %1 has no name").arg(described(stop)));
    }
    faults.removeDuplicates();
    return faults;
}

}  // namespace

QStringList accessibilityFaults(QQuickWindow& window)
{
    return faultsIn(window, shownTree(window));
}

QStringList pageFaults(QQuickWindow& window)
{
    const Tree tree = shownTree(window);
    QStringList faults = faultsIn(window, tree);
    if (std::none_of(tree.objects.cbegin(), tree.objects.cend(),
                     [](QAccessibleInterface* face) { return face->role() == QAccessible::Heading; }))
        faults.append(QStringLiteral("the page has no heading, for a screen reader to go to its title"));
    return faults;
}

void checkAccessibility(QQuickWindow& window, const QString& where)
{
    if (!accessibilityCheckOn())
        return;
    for (const QString& fault : pageFaults(window))
        ADD_FAILURE() << "accessibility of " << where.toStdString() << ": " << fault.toStdString();
}

}  // namespace korvel::testing
