#pragma once

#include "kit/app/window_kit.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class QQuickItem;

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

// Shows screens the way the app does — a location's page, built from its screen's record with its
// view model, through the router and its redirects — in an offscreen window, so that a test can
// read it, drive it by mouse and keyboard, and draw it. The container's overrides decide what the
// screens talk to (a loopback back end, signed in or out).
class PageKit final : public WindowKit {
public:
    explicit PageKit(ProviderContainer& container, QSize size = kPhoneSize);
    ~PageKit();

    [[nodiscard]] Router& router() const;
    // Goes to `location`; the page the router then shows (null when there is none).
    QQuickItem* show(const QString& location, const QVariant& extra = {});
    // Shows `screen`'s page (a screen id of the route table, such as "Vpn") with a fresh view
    // model, the way the router's page host builds it but without a location: for the screens
    // the redirects never let a location reach. Throws when the page does not load.
    QQuickItem* showScreen(const QString& screen, const QVariantMap& arguments = {});
    [[nodiscard]] QQuickItem* page() const;
    [[nodiscard]] QObject* viewModel() const;

    // The window as drawn, in the dark colour set or the light one, mirrored when `rightToLeft` or
    // when the locale is written right to left (as the app mirrors it).
    [[nodiscard]] QImage render(bool dark, bool rightToLeft = false);
    // Draws the window into the build's gallery, light and dark, and dark right-to-left too when
    // `rightToLeft`: gallery/screens/<area>/<screen>-<state>-<light|dark|rtl>.png (with "@2x" before
    // ".png" for a screen of pixel ratio 2, and so on). Then checks what
    // a screen reader gets of the state (see accessibilityFaults), failing the test on each fault.
    void gallery(const QString& area, const QString& screen, const QString& state, bool rightToLeft = true);

private:
    ProviderContainer& m_container;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ScreenFactory> m_screens;
    std::unique_ptr<MemoryPreferencesStore> m_appearance;
    std::unique_ptr<ui::KorvelThemeController> m_theme;
    QQuickItem* m_root = nullptr;
    QQuickItem* m_host = nullptr;
    QPointer<QQuickItem> m_screenPage;
};

}  // namespace korvel::testing
