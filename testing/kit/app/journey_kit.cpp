#include "kit/app/journey_kit.h"

#include "api/shared_providers.h"
#include "app/korvel_app.h"
#include "app/page_preload.h"
#include "kit/app/accessibility_check.h"
#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
#include "kit/app/render_item.h"
#include "kit/wait.h"
#include "router/page_host.h"
#include "router/router.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace korvel::testing {
namespace {

PageHost* hostOf(QQuickItem& item, int branch)
{
    for (QQuickItem* child : item.childItems()) {
        if (auto* host = qobject_cast<PageHost*>(child); host && host->branch() == branch)
            return host;
        if (PageHost* found = hostOf(*child, branch))
            return found;
    }
    return nullptr;
}

// The stored settings and the keychain start empty and in memory, whatever the machine holds;
// `overrides` come later and win.
std::vector<Override> inMemory(std::vector<Override> overrides)
{
    std::vector<Override> all{
        sharedPreferencesProvider.overrideWithValue(std::make_shared<MemoryPreferencesStore>()),
        secureStoreProvider.overrideWithValue(std::make_shared<MemorySecureStore>()),
    };
    for (Override& o : overrides)
        all.push_back(std::move(o));
    return all;
}

// How a fault names an item: its object name, else its type.
std::string nameOf(const QQuickItem* item)
{
    return (item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
        .toStdString();
}

}  // namespace

JourneyKit::JourneyKit(std::vector<Override> overrides, QSize size)
    : WindowKit(size), m_app(std::make_unique<KorvelApp>(inMemory(std::move(overrides))))
{
    // The older device session restores in the background; the splash stays until it has.
    waitUntil([this] { return router().location() != QLatin1String("/"); }, 5000);
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // As the program starts: the root is made while its pages may still be loading.
    const PagePreload preload(*m_engine);
    m_root = m_app->createRootItem(*m_engine);
    if (!m_root)
        throw std::runtime_error("the app root did not load");
    showRoot(m_root);
    settle();
}

JourneyKit::~JourneyKit()
{
    closeWindow();
}

Router& JourneyKit::router() const
{
    return m_app->router();
}

QQuickItem* JourneyKit::page() const
{
    if (PageHost* over = hostOf(*m_root, -1); over && over->page())
        return over->page();
    PageHost* tab = router().shellVisible() ? hostOf(*m_root, router().currentBranch()) : nullptr;
    return tab ? tab->page() : nullptr;
}

QObject* JourneyKit::viewModel() const
{
    QQuickItem* shown = page();
    return shown ? shown->property("viewModel").value<QObject*>() : nullptr;
}

void JourneyKit::open(const QString& location)
{
    router().go(location);
    settle();
}

void JourneyKit::settled()
{
    QQuickItem* shown = page();
    if (!shown || shown == m_entered)
        return;
    const auto placed = [&](const QQuickItem* focused) {
        // A window's tab that the arrows moved to keeps the keyboard while the page it picked shows.
        return !focused || focused == shown || shown->isAncestorOf(focused) || PageHost::inPopup(*focused)
            || focused->property("keepsFocus").toBool();
    };
    // The page takes the focus once the hosts have settled, from a queued call; and takes it back,
    // from another, when the control that had it went meanwhile (its list loaded again, from an
    // answer that itself came in a queued call).
    for (int turn = 0; turn < 3 && (!focusedItem() || !placed(focusedItem())); ++turn)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    const QQuickItem* focused = focusedItem();
    if (!placed(focused))
        ADD_FAILURE() << "after going to " << router().location().toStdString()
                      << ", the keyboard focus is outside the page, on " << nameOf(focused);
    else if (!focused)
        ADD_FAILURE() << "after going to " << router().location().toStdString() << ", no item has the keyboard focus";
    m_entered = shown;
}

void JourneyKit::picture(const QString& name)
{
    QDir(galleryPath(QString())).mkpath(QFileInfo(name).path());
    settle();
    window().grabWindow().save(galleryPath(name));
    checkAccessibility(window(), name);
}

}  // namespace korvel::testing
