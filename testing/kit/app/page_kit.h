#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace korvel {
class ProviderContainer;
class Router;
class ScreenFactory;
}  // namespace korvel

namespace korvel::ui {
class KorvelThemeController;
}

namespace korvel::testing {

class MemoryPreferencesStore;
class VirtualFrames;

// Shows screens the way the app does — a location's page, built from its screen's record with its
// view model, through the router and its redirects — in an offscreen window with the bundled
// fonts, so that a test can read it, drive it by mouse and keyboard, and draw it. The container's
// overrides decide what the screens talk to (a loopback back end, signed in or out).
class PageKit final {
public:
    explicit PageKit(ProviderContainer& container, QSize size = {430, 900});
    ~PageKit();
    PageKit(const PageKit&) = delete;
    PageKit& operator=(const PageKit&) = delete;

    [[nodiscard]] Router& router() const;
    // Goes to `location`; the page the router then shows (null when there is none).
    QQuickItem* show(const QString& location, const QVariant& extra = {});
    [[nodiscard]] QQuickItem* page() const;
    [[nodiscard]] QObject* viewModel() const;

    // The item named `objectName` anywhere in the window (sheets and dialogs included).
    [[nodiscard]] QQuickItem* find(const QString& objectName) const;
    // The texts on screen, in item order (sheets and dialogs after the page).
    [[nodiscard]] QStringList visibleTexts() const;
    // The object names of the controls that take keyboard focus, in Tab order from the first.
    [[nodiscard]] QStringList tabOrder(int steps);

    // A mouse click at the item's centre.
    void click(QQuickItem* item);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets events, bindings and `frames` animation frames run.
    void settle(int frames = 24);
    // Runs the event loop (network answers included) and animation frames until `condition`
    // holds; false when the guard ran out first.
    bool waitFor(const std::function<bool()>& condition, int guardMs = 5000);

    // The window as drawn, in the dark colour set or the light one, mirrored when `rightToLeft`.
    [[nodiscard]] QImage render(bool dark, bool rightToLeft = false);
    // Draws the window into the build's gallery, light and dark, and dark right-to-left too when
    // `rightToLeft`: gallery/screens/<area>/<screen>-<state>-<light|dark|rtl>.png.
    void gallery(const QString& area, const QString& screen, const QString& state, bool rightToLeft = true);

private:
    ProviderContainer& m_container;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ScreenFactory> m_screens;
    std::unique_ptr<VirtualFrames> m_frames;
    std::unique_ptr<MemoryPreferencesStore> m_appearance;
    std::unique_ptr<ui::KorvelThemeController> m_theme;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_host = nullptr;
};

}  // namespace korvel::testing
