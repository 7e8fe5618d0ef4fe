#pragma once

#include "engine_view.h"
#include "window_description.h"

#include <QQuickWindow>

#include <memory>

namespace korvel::runner {

// The main window. Loaded from the window description it installs the engine view as its
// content and registers the plug-ins; made plainly, it is an ordinary window.
class MainWindow final : public QQuickWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWindow* parent = nullptr);
    ~MainWindow() override;

    [[nodiscard]] static std::unique_ptr<MainWindow> load(const WindowDescription& description);

    [[nodiscard]] engine::EngineView* engineView() const { return m_engineView.get(); }

private:
    void awakeFromDescription();

    std::unique_ptr<engine::EngineView> m_engineView;
};

}  // namespace korvel::runner
