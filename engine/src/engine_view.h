#pragma once

#include "channel_hub.h"
#include "korvel/engine/app_host.h"
#include "korvel/engine/plugin_registry.h"

#include <QLibrary>
#include <QPointer>
#include <QQmlEngine>
#include <QSize>

#include <optional>

class QQuickItem;
class QQuickWindow;

namespace korvel::engine {

// The engine's view: hosts the QML engine inside a window, is the plug-in registry the runner
// registers native sides with, and loads and runs the App library.
class EngineView final : public PluginRegistry, public AppHost {
public:
    // The size the view asks of a window it is installed in.
    static constexpr QSize kPreferredSize{430, 900};

    EngineView();
    ~EngineView() override;
    Q_DISABLE_COPY_MOVE(EngineView)

    // Becomes the window's content; like any content view, it resizes the window to its own size.
    void install(QQuickWindow& window);

    std::unique_ptr<PluginRegistrar> registrarForPlugin(const QString& key) override;

    // Loads the App library from `directory` and runs its entry point; the reason when it cannot.
    [[nodiscard]] std::optional<QString> runApp(const QString& directory);

    QQmlEngine& qmlEngine() override { return m_qmlEngine; }
    ChannelMessenger& messenger() override { return m_hub; }
    void setRootItem(QQuickItem* item) override;

private:
    void fitRootItem();

    // The hub outlives the QML engine: what the engine owns of App keeps messengers that point to it.
    ChannelHub m_hub;
    QQmlEngine m_qmlEngine;
    QLibrary m_appLibrary;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_rootItem;
};

}  // namespace korvel::engine
