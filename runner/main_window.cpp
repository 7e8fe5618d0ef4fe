#include "main_window.h"

#include "generated_plugin_registrant.h"

namespace korvel::runner {

MainWindow::MainWindow(QWindow* parent) : QQuickWindow(parent) {}

MainWindow::~MainWindow() = default;

std::unique_ptr<MainWindow> MainWindow::load(const WindowDescription& description)
{
    auto window = std::make_unique<MainWindow>();
    window->setTitle(description.title);
    window->setMinimumSize(description.minimumSize);
    window->setGeometry(description.frame);
    window->awakeFromDescription();
    return window;
}

void MainWindow::awakeFromDescription()
{
    m_engineView = std::make_unique<engine::EngineView>();
    const QRect frame = geometry();
    m_engineView->install(*this);
    // Installing the view resized the window; the description's frame wins.
    setGeometry(frame);
    registerGeneratedPlugins(*m_engineView);
}

}  // namespace korvel::runner
