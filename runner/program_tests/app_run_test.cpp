#include "main_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

QString rootTypeName(const MainWindow& window)
{
    const auto children = window.contentItem()->childItems();
    return children.isEmpty() ? QString() : QString::fromLatin1(children.first()->metaObject()->className());
}

// The whole program in process: the window loads, the engine runs the App library from the
// program's folder, start-up reaches the app root, and closing the window tears it all down.
TEST(AppRunTest, StartsIntoTheAppRootAndTearsDownWhenTheWindowCloses)
{
    QStandardPaths::setTestModeEnabled(true);
    auto window = MainWindow::load(WindowDescription::fromResource());
    window->show();
    ASSERT_EQ(window->engineView()->runApp(QCoreApplication::applicationDirPath()), std::nullopt);
    EXPECT_TRUE(rootTypeName(*window).startsWith("SplashFrame")) << rootTypeName(*window).toStdString();

    // Start-up talks to the keychain and the preferences file: run the loop until the root is in.
    QDeadlineTimer deadline(15000);
    while (!rootTypeName(*window).startsWith("KorvelApp") && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(rootTypeName(*window).startsWith("KorvelApp")) << rootTypeName(*window).toStdString();

    // Closing ends the run (quitting on the last window is tested with a running loop elsewhere);
    // what matters here is that the app root, the container and the engine go down cleanly.
    window->close();
    QCoreApplication::processEvents();
    window.reset();
    QCoreApplication::processEvents();
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace korvel::runner
