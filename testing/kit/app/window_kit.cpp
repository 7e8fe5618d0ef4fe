#include "kit/app/window_kit.h"

#include "kit/app/qml_warning_check.h"
#include "kit/app/virtual_frames.h"
#include "platform/fonts.h"
#include "ui/korvel/primitives/accessible_states.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSValue>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <stdexcept>

namespace korvel::testing {
namespace {

void collect(QQuickItem* item, QList<QQuickItem*>& found, bool visibleOnly)
{
    if (visibleOnly && !item->isVisible())
        return;
    found.append(item);
    for (QQuickItem* child : item->childItems())
        collect(child, found, visibleOnly);
}

QList<QQuickItem*> items(QQuickWindow& window, bool visibleOnly)
{
    QList<QQuickItem*> found;
    collect(window.contentItem(), found, visibleOnly);
    return found;
}

}  // namespace

WindowKit::WindowKit(QSize size)
    : m_qmlWarnings(std::make_unique<QmlWarningCheck>()), m_size(size), m_frames(std::make_unique<VirtualFrames>())
{
    static const bool fontsLoaded = [] {
        loadBundledFonts();
        return true;
    }();
    static_cast<void>(fontsLoaded);
    // As the app does before its root's items are made: an item a test reads before the kit's
    // accessibility check turns screen readers on gets the app's accessible object, not Qt's.
    ui::exposeItemStates();
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
}

WindowKit::~WindowKit() = default;

void WindowKit::closeWindow()
{
    m_window.reset();
}

void WindowKit::showRoot(QQuickItem* root)
{
    root->setParentItem(m_window->contentItem());
    root->setSize(m_size);
    root->setParent(m_window.get());
    m_window->show();
    m_window->requestActivate();
}

void WindowKit::resize(QSize size)
{
    m_size = size;
    m_window->resize(size);
    for (QQuickItem* root : m_window->contentItem()->childItems())
        root->setSize(size);
    settle();
}

QQuickItem* WindowKit::find(const QString& objectName) const
{
    // What shows first: a page under the one on top keeps its items, named as they were.
    for (const bool visibleOnly : {true, false}) {
        for (QQuickItem* item : items(*m_window, visibleOnly)) {
            if (item->objectName() == objectName)
                return item;
        }
    }
    return nullptr;
}

QStringList WindowKit::visibleTexts() const
{
    // Lists build the rows they show as they lay themselves out.
    static_cast<void>(QQuickTest::qWaitForPolish(m_window.get()));
    QStringList texts;
    for (QQuickItem* item : items(*m_window, true)) {
        if (item->opacity() <= 0)
            continue;
        if (item->inherits("QQuickText")) {
            // A rich text shows its runs' texts, not its markup.
            const QString text = item->property("textFormat").toInt() == Qt::RichText
                ? QTextDocumentFragment::fromHtml(item->property("text").toString()).toPlainText()
                : item->property("text").toString();
            if (!text.isEmpty())
                texts.append(text);
        }
        texts.append(item->property("drawnTexts").toStringList());
    }
    return texts;
}

QQuickItem* WindowKit::focusedItem() const
{
    return m_window->activeFocusItem();
}

QString WindowKit::shownText(QQuickItem* field)
{
    if (!field)
        throw std::invalid_argument("shownText: no field");
    QList<QQuickItem*> inside;
    collect(field, inside, false);
    for (QQuickItem* item : inside) {
        if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
            return item->property("text").toString();
    }
    throw std::invalid_argument("shownText: no text field in " + field->objectName().toStdString());
}

QStringList WindowKit::tabOrder(int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        press(Qt::Key_Tab);
        QQuickItem* focused = m_window->activeFocusItem();
        names.append(focused ? focused->objectName() : QString());
    }
    return names;
}

QStringList WindowKit::keyboardReach(int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        press(Qt::Key_Tab);
        QQuickItem* focused = m_window->activeFocusItem();
        names.append(focused ? focused->objectName() : QString());
        const auto* group = focused ? focused->property("group").value<QObject*>() : nullptr;
        QVariant members = group ? group->property("members") : QVariant();
        if (members.metaType() == QMetaType::fromType<QJSValue>())
            members = members.value<QJSValue>().toVariant();
        for (const QVariant& member : members.toList()) {
            const auto* item = member.value<QObject*>();
            if (item && item != focused)
                names.append(item->objectName());
        }
    }
    return names;
}

void WindowKit::click(QQuickItem* item, Qt::MouseButton button)
{
    if (!item)
        throw std::invalid_argument("click: no item");
    // Where a layout has not placed the item yet, the click would land on whatever is there now.
    const QPointer<QQuickItem> target(item);
    static_cast<void>(QQuickTest::qWaitForPolish(m_window.get()));
    if (!target)
        throw std::logic_error("click: the item went away before the click");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), button, Qt::NoModifier, centre.toPoint());
    settle();
}

QQuickItem* WindowKit::scrolledTo(QQuickItem* item)
{
    // Positions read before the layouts have run are the ones of the last frame.
    static_cast<void>(QQuickTest::qWaitForPolish(m_window.get()));
    for (QQuickItem* list = item ? item->parentItem() : nullptr; list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal shown = list->height();
        const qreal y = list->property("contentY").toReal();
        if (top < y || top + item->height() > y + shown) {
            const qreal origin = list->property("originY").toReal();
            const qreal last = origin + std::max<qreal>(0, list->property("contentHeight").toReal() - shown);
            list->setProperty("contentY", std::clamp(top + item->height() / 2 - shown / 2, origin, last));
        }
        break;
    }
    settle();
    return item;
}

void WindowKit::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), key, modifiers);
    settle();
}

void WindowKit::type(const QString& text)
{
    for (const QChar c : text) {
        // Letters, digits and signs go as the keys that make them; other characters as their text,
        // as an input method delivers them.
        if (c.unicode() < 128 && c.isPrint()) {
            QTest::keyClick(m_window.get(), char(c.unicode()));
            continue;
        }
        QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(m_window.get(), &down);
        QCoreApplication::sendEvent(m_window.get(), &up);
    }
    settle();
}

void WindowKit::settle(int frames)
{
    for (int i = 0; i < frames; ++i)
        m_frames->step();
    QCoreApplication::processEvents();
    // The app's event loop deletes a closed page as soon as it returns to it; processEvents() from a
    // test never does, so a closed page's timers would go on firing on the test's clock.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Layouts place their items when the window next draws, on a timer of the platform's that a
    // quick settle can finish before: sizes and positions read then are those of the last frame.
    static_cast<void>(QQuickTest::qWaitForPolish(m_window.get()));
    settled();
}

bool WindowKit::waitFor(const std::function<bool()>& condition, int guardMs)
{
    // A frame on each turn of events, and a turn at least every 4 ms: an animation the condition
    // waits for runs at four times its speed, while the thread sleeps between frames.
    const QDeadlineTimer guard(guardMs);
    QTimer tick;
    tick.start(4);
    while (!condition()) {
        if (guard.hasExpired())
            return false;
        // Without a time limit, for processEvents drops WaitForMoreEvents when it has one.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        m_frames->step();
    }
    settle();
    return true;
}

}  // namespace korvel::testing
