/*
 * Keeps one QML engine and one software-rendered window for the whole process and puts benchmark
 * pages into it. Showing a page runs from building and sizing the item, through attaching it to
 * the window, to drawing a frame. A component must be ready by then, loaded from its URL or filled
 * with the bare list.
 */
#include "page_scene.h"

#include "platform/fonts.h"
#include "ui/korvel/korvel_theme_provider.h"

#include <stdexcept>

namespace korvel::bench {

namespace {

constexpr QSize kWindow{430, 900};

}  // namespace

// Held by pointer and never deleted, so the engine and window aren't torn down by static
// destruction, after main's application object has gone.
PageScene& PageScene::shared()
{
    static auto* scene = new PageScene;
    return *scene;
}

PageScene::PageScene()
{
    loadBundledFonts();
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    // The backend is read when the first window is made.
    QQuickWindow::setSceneGraphBackend(QStringLiteral("software"));
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(kWindow);
    // Cleared to the page background, as the app's window is.
    m_window->setColor(ui::KorvelThemeProvider::of(m_engine)->tokens().background());
    m_window->show();
}

void PageScene::showOnce(QQmlComponent& component, const QVariantMap& properties)
{
    const std::unique_ptr<QQuickItem> page = build(component, properties);
    drawFrame();
}

// Ownership is released only once the cast has succeeded, so a root object that is no QQuickItem
// is still deleted on the throw.
std::unique_ptr<QQuickItem> PageScene::build(QQmlComponent& component, const QVariantMap& properties)
{
    if (!component.isReady())
        throw std::runtime_error(component.errorString().toStdString());
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* item = qobject_cast<QQuickItem*>(object.get());
    if (!item)
        throw std::runtime_error(component.errorString().toStdString());
    object.release();
    item->setSize(kWindow);
    place(*item);
    return std::unique_ptr<QQuickItem>(item);
}

// Sets the visual parent only; the caller still owns the item.
void PageScene::place(QQuickItem& item)
{
    item.setParentItem(m_window->contentItem());
}

// Grabbing renders synchronously, so the frame is finished on return.
void PageScene::drawFrame()
{
    m_window->grabWindow();
}

void PageScene::loadBareList(QQmlComponent& component, int rows)
{
    component.setData(QStringLiteral(R"(
import QtQuick
ListView {
    model: %1
    delegate: Text {
        required property int index
        height: 56
        text: "Row " + index
    }
}
)")
                          .arg(rows)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/bench/bare_list.qml")));
}

}  // namespace korvel::bench
