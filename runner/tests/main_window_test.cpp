#include "app_delegate.h"
#include "main_window.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace korvel::runner {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
    void TearDown() override { QStandardPaths::setTestModeEnabled(false); }
};

TEST_F(MainWindowTest, KeepsTheDescriptionsFrameAlthoughTheEngineViewResizedIt)
{
    const WindowDescription description = WindowDescription::fromResource();
    ASSERT_NE(description.frame.size(), engine::EngineView::kPreferredSize);

    const auto window = MainWindow::load(description);

    EXPECT_EQ(window->geometry(), description.frame);
    EXPECT_EQ(window->title(), description.title);
}

TEST_F(MainWindowTest, PlainWindowHasNoEngineView)
{
    MainWindow window;
    EXPECT_EQ(window.engineView(), nullptr);
}

TEST(AppDelegateTest, AnswersYesToBothQuestions)
{
    EXPECT_TRUE(AppDelegate::shouldTerminateAfterLastWindowClosed());
    EXPECT_TRUE(AppDelegate::supportsSecureRestorableState());
}

TEST_F(MainWindowTest, ClosingTheOnlyWindowEndsTheEventLoopWithStatusZero)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(QGuiApplication::topLevelWindows().isEmpty());
    AppDelegate::apply(*application);

    const auto window = MainWindow::load(WindowDescription::fromResource());
    window->show();
    QTimer::singleShot(0, window.get(), [&window] { window->close(); });
    // Only a broken close gets here: the loop then ends with a status the test rejects.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(10000);

    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    application->setQuitOnLastWindowClosed(false);
}

}  // namespace
}  // namespace korvel::runner
