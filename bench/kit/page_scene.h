#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

namespace korvel::bench {

// One engine and one offscreen phone-sized window for every run of a page benchmark, as the app
// has, drawing with the software renderer.
class PageScene final {
public:
    static PageScene& shared();

    [[nodiscard]] QQmlEngine& engine() { return m_engine; }

    // Builds `component` into the window, lays it out and draws one frame; then drops it.
    void showOnce(QQmlComponent& component, const QVariantMap& properties = {});

    // The usual floor of a page: a bare ListView of `rows` plain text rows.
    void loadBareList(QQmlComponent& component, int rows);

private:
    PageScene();

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace korvel::bench
