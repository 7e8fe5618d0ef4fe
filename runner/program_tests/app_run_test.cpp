#include "korvel/engine/plugin_channels.h"
#include "main_window.h"

#include "kit/gate.h"
#include "kit/wait.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
    testing::waitUntil([&] { return rootTypeName(*window).startsWith("KorvelApp"); }, 15000);
    EXPECT_TRUE(rootTypeName(*window).startsWith("KorvelApp")) << rootTypeName(*window).toStdString();

    // Closing ends the run (quitting on the last window is tested with a running loop elsewhere);
    // what matters here is that the app root, the container and the engine go down cleanly.
    window->close();
    QCoreApplication::processEvents();
    window.reset();
    QCoreApplication::processEvents();
    QStandardPaths::setTestModeEnabled(false);
}

// The keychain's native side, answering the calls it holds only when the test releases them, as a
// keychain that waits for the user (or a slow Secret Service) does.
class HeldKeychain final {
public:
    HeldKeychain(std::function<bool(const QString& key)> holds, engine::MethodResult answer)
        : m_holds(std::move(holds)), m_answer(std::move(answer))
    {
    }

    void install(engine::ChannelMessenger& messenger)
    {
        messenger.setMethodHandler(QLatin1String(engine::channels::kSecureStore),
                                   [this](engine::MethodCall call) { return answer(std::move(call)); });
    }

    [[nodiscard]] int held() const { return m_held; }
    [[nodiscard]] int answered() const { return m_answered; }
    void release() { m_release.release(); }

private:
    QCoro::Task<engine::MethodResult> answer(engine::MethodCall call)
    {
        const QString key = call.arguments.toMap().value(QStringLiteral("key")).toString();
        if (!m_holds(key))
            co_return engine::MethodResult::success();  // nothing stored; written and deleted as asked
        ++m_held;
        co_await m_release.wait();
        ++m_answered;
        co_return m_answer;
    }

    std::function<bool(const QString&)> m_holds;
    engine::MethodResult m_answer;
    testing::Gate m_release;
    int m_held = 0;
    int m_answered = 0;
};

// The window closes while the app still waits for the keychain, during start-up (every keychain
// call held) or once the root is in (the older session's restore held); the keychain answers
// after the app has gone, found or failed, and nothing resumes into what went with the window.
TEST(AppCloseWhileWaitingTest, AKeychainAnswerAfterTheWindowClosedReachesNothing)
{
    const auto everything = [](const QString&) { return true; };
    const auto olderSession = [](const QString& key) { return key.startsWith(QLatin1String("korvel.auth.")); };
    const struct {
        const char* name;
        std::function<bool(const QString&)> holds;
        bool rootFirst;
        engine::MethodResult answer;
    } cases[] = {
        {"during start-up, found", everything, false, engine::MethodResult::success()},
        {"during start-up, failed", everything, false,
         engine::MethodResult::error(QStringLiteral("keychain_error"), QStringLiteral("no Secret Service"))},
        {"with the root in, found", olderSession, true, engine::MethodResult::success()},
        {"with the root in, failed", olderSession, true,
         engine::MethodResult::error(QStringLiteral("keychain_error"), QStringLiteral("no Secret Service"))},
    };
    QStandardPaths::setTestModeEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeldKeychain keychain(c.holds, c.answer);
        auto window = MainWindow::load(WindowDescription::fromResource());
        keychain.install(window->engineView()->messenger());
        window->show();
        ASSERT_EQ(window->engineView()->runApp(QCoreApplication::applicationDirPath()), std::nullopt);
        if (c.rootFirst) {
            EXPECT_TRUE(testing::waitUntil([&] { return rootTypeName(*window).startsWith("KorvelApp"); }, 15000))
                << rootTypeName(*window).toStdString();
        }
        ASSERT_TRUE(testing::waitUntil([&] { return keychain.held() > 0; }, 15000));
        if (!c.rootFirst) {
            EXPECT_TRUE(rootTypeName(*window).startsWith("SplashFrame")) << rootTypeName(*window).toStdString();
        }

        window->close();
        QCoreApplication::processEvents();
        window.reset();
        keychain.release();
        EXPECT_TRUE(testing::waitUntil([&] { return keychain.answered() == keychain.held(); }, 15000));
        QCoreApplication::processEvents();
    }
    QStandardPaths::setTestModeEnabled(false);
}

}  // namespace
}  // namespace korvel::runner
