#include "kit/app/page_kit.h"

#include "kit/app/memory_preferences_store.h"
#include "kit/app/render_item.h"
#include "kit/app/virtual_frames.h"
#include "kit/wait.h"
#include "platform/fonts.h"
#include "router/app_router.h"
#include "router/page_host.h"
#include "router/router.h"
#include "router/screen_factory.h"
#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"
#include "ui/korvel/korvel_tokens.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <stdexcept>

namespace korvel::testing {
namespace {

// The app root's frame around one page host: the colour set and the layout direction.
constexpr char kFrame[] = R"(
import QtQuick
import Korvel

Item {
    property bool rightToLeft: false

    LayoutMirroring.enabled: rightToLeft
    LayoutMirroring.childrenInherit: true

    PageHost {
        objectName: "pageHost"
        anchors.fill: parent
    }
}
)";

QQmlEngine& engine()
{
    // One engine for the test program: QML type data and fonts are loaded once.
    static QQmlEngine* shared = [] {
        loadBundledFonts();
        auto* created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return *shared;
}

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

PageKit::PageKit(ProviderContainer& container, QSize size)
    : m_container(container), m_frames(std::make_unique<VirtualFrames>()),
      m_appearance(std::make_unique<MemoryPreferencesStore>()),
      m_theme(std::make_unique<ui::KorvelThemeController>(*m_appearance))
{
    // Pages take their colours from the appearance the app root installs; the kit installs its own.
    ui::KorvelThemeProvider::of(engine())->setController(m_theme.get());
    if (QQuickWindow::sceneGraphBackend() != QLatin1String("software"))
        QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    m_router = container.read(appRouterProvider);
    m_screens = std::make_unique<ScreenFactory>(container, *m_router);
    // The older device session restores in the background; until it has, every location waits on "/".
    for (int turn = 0; turn < 500 && m_router->location() == QLatin1String("/"); ++turn)
        QCoreApplication::processEvents();

    QQmlComponent component(&engine());
    component.setData(kFrame, QUrl(QStringLiteral("qrc:/page_kit/frame.qml")));
    m_root = qobject_cast<QQuickItem*>(component.create());
    if (!m_root)
        throw std::runtime_error(component.errorString().toStdString());
    m_host = m_root->findChild<QQuickItem*>(QStringLiteral("pageHost"));
    m_host->setProperty("screens", QVariant::fromValue(m_screens.get()));

    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_root->setParentItem(m_window->contentItem());
    m_root->setSize(size);
    m_root->setParent(m_window.get());
    ui::KorvelTheme::attachedTo(m_root)->setTokens(ui::KorvelTokens::light());
    m_window->show();
    m_window->requestActivate();
    wait(m_theme->setMode(ui::KorvelMode::light));
    settle();
}

PageKit::~PageKit()
{
    m_window.reset();
    ui::KorvelThemeProvider::of(engine())->setController(nullptr);
}

Router& PageKit::router() const
{
    return *m_router;
}

QQuickItem* PageKit::show(const QString& location, const QVariant& extra)
{
    m_router->go(location, extra);
    m_host->setProperty("branch", m_router->shellVisible() ? m_router->currentBranch() : -1);
    settle();
    return page();
}

QQuickItem* PageKit::page() const
{
    return m_host->property("page").value<QQuickItem*>();
}

QObject* PageKit::viewModel() const
{
    return page() ? page()->property("viewModel").value<QObject*>() : nullptr;
}

QQuickItem* PageKit::find(const QString& objectName) const
{
    for (QQuickItem* item : items(*m_window, false)) {
        if (item->objectName() == objectName)
            return item;
    }
    return nullptr;
}

QStringList PageKit::visibleTexts() const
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

QStringList PageKit::tabOrder(int steps)
{
    QStringList names;
    for (int i = 0; i < steps; ++i) {
        press(Qt::Key_Tab);
        QQuickItem* focused = m_window->activeFocusItem();
        names.append(focused ? focused->objectName() : QString());
    }
    return names;
}

void PageKit::click(QQuickItem* item)
{
    if (!item)
        throw std::invalid_argument("click: no item");
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

void PageKit::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_window.get(), key, modifiers);
    settle();
}

void PageKit::settle(int frames)
{
    for (int i = 0; i < frames; ++i)
        m_frames->step();
    QCoreApplication::processEvents();
}

bool PageKit::waitFor(const std::function<bool()>& condition, int guardMs)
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

QImage PageKit::render(bool dark, bool rightToLeft)
{
    wait(m_theme->setMode(dark ? ui::KorvelMode::dark : ui::KorvelMode::light));
    ui::KorvelTheme::attachedTo(m_root)->setTokens(dark ? ui::KorvelTokens::dark() : ui::KorvelTokens::light());
    m_root->setProperty("rightToLeft", rightToLeft);
    settle();
    return m_window->grabWindow();
}

void PageKit::gallery(const QString& area, const QString& screen, const QString& state, bool rightToLeft)
{
    const QString folder = QStringLiteral("screens/") + area;
    QDir(galleryPath(QString())).mkpath(folder);
    const auto save = [&](bool dark, bool mirrored, const char* mode) {
        const QString name = QStringLiteral("%1/%2-%3-%4.png").arg(folder, screen, state, QLatin1String(mode));
        render(dark, mirrored).save(galleryPath(name));
    };
    save(false, false, "light");
    save(true, false, "dark");
    if (rightToLeft)
        save(true, true, "rtl");
    render(false);
}

}  // namespace korvel::testing
