#pragma once

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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
    [[nodiscard]] QSize size() const { return m_window->size(); }

    // Builds `component` into the window, lays it out and draws one frame; then drops it.
    void showOnce(QQmlComponent& component, const QVariantMap& properties = {});
    // Builds `component` into the window and lays it out, filling the window, without drawing;
    // the caller keeps the page.
    [[nodiscard]] std::unique_ptr<QQuickItem> build(QQmlComponent& component, const QVariantMap& properties = {});
    // Puts `item` into the window at its own size.
    void place(QQuickItem& item);
    // Draws one frame of what the window shows.
    void drawFrame();

    // The usual floor of a page: a bare ListView of `rows` plain text rows.
    void loadBareList(QQmlComponent& component, int rows);

private:
    PageScene();

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

}  // namespace korvel::bench
