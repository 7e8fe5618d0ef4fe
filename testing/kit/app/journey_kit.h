#pragma once

#include "kit/app/window_kit.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;
#include <vector>

namespace korvel {
class KorvelApp;
class Router;
}  // namespace korvel

namespace korvel::testing {

// The whole app in process — its root page with the tab bar, the router, the sheets and the
// snackbars — in an offscreen window, started with `overrides` (a loopback back end, a stand-in
// core), for tests that go through an area the way a user does.
class JourneyKit final : public WindowKit {
public:
    explicit JourneyKit(std::vector<Override> overrides, QSize size = {430, 900});
    ~JourneyKit();

    [[nodiscard]] KorvelApp& app() const { return *m_app; }
    [[nodiscard]] Router& router() const;
    // The page shown for the router's current location (null while none is).
    [[nodiscard]] QQuickItem* page() const;
    // Its view model.
    [[nodiscard]] QObject* viewModel() const;
    // Follows a link into the app, as a pasted or opened link does; for everything else, click.
    void open(const QString& location);
    // Saves the window as it shows now into the build's gallery as `name` (a path below it), and
    // checks what a screen reader gets of it, as PageKit::gallery does.
    void picture(const QString& name);

protected:
    // After each navigation, the keyboard focus lies in the page that shows (or in a sheet or
    // dialog over it), so that a screen reader meets the page: a journey fails where it does not.
    void settled() override;

private:
    std::unique_ptr<KorvelApp> m_app;
    // An engine of its own: the app installs its appearance and snackbar queue into it, and both
    // go away with the app.
    std::unique_ptr<QQmlEngine> m_engine;
    QQuickItem* m_root = nullptr;
    // The page the focus was last checked in.
    QPointer<QQuickItem> m_entered;
};

}  // namespace korvel::testing
