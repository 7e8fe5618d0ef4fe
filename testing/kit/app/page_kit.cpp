#include "kit/app/page_kit.h"

#include "kit/app/accessibility_check.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/render_item.h"
#include "kit/wait.h"
#include "router/app_router.h"
#include "router/page_host.h"
#include "router/router.h"
#include "router/screen_factory.h"
#include "ui/korvel/korvel_theme.h"
#include "ui/korvel/korvel_theme_controller.h"
#include "ui/korvel/korvel_theme_provider.h"
#include "ui/korvel/korvel_tokens.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>

namespace korvel::testing {
namespace {

// The app root's frame around one page host: the colour set and the layout direction.
constexpr char kFrame[] = R"(
import QtQuick
import Korvel

Item {
    id: frame

    property bool rightToLeft: false
    // A right-to-left locale mirrors the page as the app root does; a test may mirror any page.
    readonly property bool mirrored: rightToLeft || Tr.rightToLeft

    LayoutMirroring.enabled: mirrored
    LayoutMirroring.childrenInherit: true

    PageHost {
        objectName: "pageHost"
        anchors.fill: parent
    }

    // Pages shown by their screen's id, outside the router.
    Item {
        objectName: "screenHost"
        anchors.fill: parent
    }

    WindowMirroring {
        rightToLeft: frame.mirrored
    }
}
)";

QQmlEngine& engine()
{
    // One engine for the test program: QML type data is loaded once.
    static QQmlEngine* shared = [] {
        auto* created = new QQmlEngine;
        created->addImportPath(QStringLiteral("qrc:/"));
        return created;
    }();
    return *shared;
}

}  // namespace

PageKit::PageKit(ProviderContainer& container, QSize size)
    : WindowKit(size), m_container(container), m_appearance(std::make_unique<MemoryPreferencesStore>()),
      m_theme(std::make_unique<ui::KorvelThemeController>(*m_appearance))
{
    // Pages take their colours from the appearance the app root installs; the kit installs its own.
    ui::KorvelThemeProvider::of(engine())->setController(m_theme.get());
    m_router = container.read(appRouterProvider);
    m_screens = std::make_unique<ScreenFactory>(container, *m_router);
    // The older device session restores in the background; until it has, every location waits on "/".
    waitUntil([this] { return m_router->location() != QLatin1String("/"); }, 5000);

    QQmlComponent component(&engine());
    component.setData(kFrame, QUrl(QStringLiteral("qrc:/page_kit/frame.qml")));
    m_root = qobject_cast<QQuickItem*>(component.create());
    if (!m_root)
        throw std::runtime_error(component.errorString().toStdString());
    m_host = m_root->findChild<QQuickItem*>(QStringLiteral("pageHost"));
    m_host->setProperty("screens", QVariant::fromValue(m_screens.get()));
    ui::KorvelTheme::attachedTo(m_root)->setTokens(ui::KorvelTokens::light());
    showRoot(m_root);
    wait(m_theme->setMode(ui::KorvelMode::light));
    settle();
}

PageKit::~PageKit()
{
    closeWindow();
    ui::KorvelThemeProvider::of(engine())->setController(nullptr);
}

Router& PageKit::router() const
{
    return *m_router;
}

QQuickItem* PageKit::show(const QString& location, const QVariant& extra)
{
    delete m_screenPage;
    m_host->setVisible(true);
    m_router->go(location, extra);
    m_host->setProperty("branch", m_router->shellVisible() ? m_router->currentBranch() : -1);
    settle();
    return page();
}

QQuickItem* PageKit::showScreen(const QString& screen, const QVariantMap& arguments)
{
    delete m_screenPage;
    m_host->setVisible(false);
    auto* screenHost = m_root->findChild<QQuickItem*>(QStringLiteral("screenHost"));
    QString error;
    QQuickItem* created = m_screens->createPage({QString(), screen, arguments}, *screenHost, error);
    if (!created)
        throw std::runtime_error(error.toStdString());
    // Anchored, so that it follows the window when the kit resizes it, as the app's page host does.
    QQmlProperty(created, QStringLiteral("anchors.fill")).write(QVariant::fromValue(screenHost));
    m_screenPage = created;
    settle();
    return created;
}

QQuickItem* PageKit::page() const
{
    if (m_screenPage)
        return m_screenPage;
    return m_host->property("page").value<QQuickItem*>();
}

QObject* PageKit::viewModel() const
{
    return page() ? page()->property("viewModel").value<QObject*>() : nullptr;
}

QImage PageKit::render(bool dark, bool rightToLeft)
{
    wait(m_theme->setMode(dark ? ui::KorvelMode::dark : ui::KorvelMode::light));
    ui::KorvelTheme::attachedTo(m_root)->setTokens(dark ? ui::KorvelTokens::dark() : ui::KorvelTokens::light());
    m_root->setProperty("rightToLeft", rightToLeft);
    settle();
    return window().grabWindow();
}

void PageKit::gallery(const QString& area, const QString& screen, const QString& state, bool rightToLeft)
{
    const QString folder = QStringLiteral("screens/") + area;
    QDir(galleryPath(QString())).mkpath(folder);
    // Drawn for a screen of another pixel ratio (QT_SCALE_FACTOR), a picture says so in its name.
    const qreal ratio = window().devicePixelRatio();
    const QString scale = ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio);
    const auto save = [&](bool dark, bool mirrored, const char* mode) {
        const QString name = QStringLiteral("%1/%2-%3-%4%5.png").arg(folder, screen, state, QLatin1String(mode), scale);
        render(dark, mirrored).save(galleryPath(name));
    };
    save(false, false, "light");
    save(true, false, "dark");
    if (rightToLeft)
        save(true, true, "rtl");
    // The test goes on with the page as it was: light and left to right.
    static_cast<void>(render(false));
    checkAccessibility(window(), QStringLiteral("%1/%2 %3").arg(area, screen, state));
}

}  // namespace korvel::testing
