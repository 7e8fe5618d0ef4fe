#include "kit/app/window_kit.h"

#include "kit/app/virtual_frames.h"
#include "platform/fonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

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

WindowKit::WindowKit(QSize size) : m_size(size), m_frames(std::make_unique<VirtualFrames>())
{
    static const bool fontsLoaded = [] {
        loadBundledFonts();
        return true;
    }();
    static_cast<void>(fontsLoaded);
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

QQuickItem* WindowKit::find(const QString& objectName) const
{
    for (QQuickItem* item : items(*m_window, false)) {
        if (item->objectName() == objectName)
            return item;
    }
    return nullptr;
}

QStringList WindowKit::visibleTexts() const
{
    QStringList texts;
    for (QQuickItem* item : items(*m_window, true)) {
        if (item->inherits("QQuickText") && item->opacity() > 0) {
            const QString text = item->property("text").toString();
            if (!text.isEmpty())
                texts.append(text);
        }
    }
    return texts;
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

void WindowKit::click(QQuickItem* item)
{
    if (!item)
        throw std::invalid_argument("click: no item");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

void WindowKit::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), key, modifiers);
    settle();
}

void WindowKit::type(const QString& text)
{
    for (const QChar c : text) {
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
}

bool WindowKit::waitFor(const std::function<bool()>& condition, int guardMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        m_frames->step();
    }
    settle();
    return true;
}

}  // namespace korvel::testing
