#include "ui/korvel/primitives/copy_feedback.h"
#include "ui/korvel/primitives/snackbar_queue.h"

#include "api/shared_providers.h"
#include "kit/fake_clock.h"
#include "state/provider_container.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace korvel::ui {
namespace {

using namespace std::chrono_literals;

TEST(SnackbarQueueTest, ShowsMessagesOneAtATimeOldestFirstForTheirOwnTime)
{
    testing::FakeClock clock;
    SnackbarQueue queue(clock);
    QStringList shown;
    QObject::connect(&queue, &SnackbarQueue::currentChanged, [&] { shown.append(queue.current()); });

    queue.show(QStringLiteral("Saved"));
    queue.show(QStringLiteral("Copied"), 1000);
    queue.show(QString());               // nothing to say: dropped
    queue.show(QStringLiteral("x"), 0);  // no time to show: dropped
    queue.show(QStringLiteral("Sent"), 2000);
    EXPECT_EQ(queue.current(), QStringLiteral("Saved"));
    EXPECT_EQ(queue.pending(), 2);

    // Each step: how far the clock moves, then what shows.
    const struct {
        std::chrono::milliseconds advance;
        const char* current;
    } steps[] = {
        {3999ms, "Saved"}, {1ms, "Copied"}, {999ms, "Copied"}, {1ms, "Sent"}, {2000ms, ""},
    };
    for (const auto& step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(queue.current(), QLatin1String(step.current)) << step.advance.count();
    }
    EXPECT_FALSE(queue.showing());
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("Saved"), QStringLiteral("Copied"), QStringLiteral("Sent"), QString()}));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(SnackbarQueueTest, HidingTheCurrentMessageShowsTheNextForItsFullTime)
{
    testing::FakeClock clock;
    SnackbarQueue queue(clock);
    queue.show(QStringLiteral("Appearance changed to A"));
    queue.show(QStringLiteral("Appearance changed to B"), 1000);
    clock.advance(500ms);
    queue.hideCurrent();
    EXPECT_EQ(queue.current(), QStringLiteral("Appearance changed to B"));
    clock.advance(999ms);
    EXPECT_EQ(queue.current(), QStringLiteral("Appearance changed to B"));
    clock.advance(1ms);
    EXPECT_FALSE(queue.showing());
    queue.hideCurrent();  // nothing on show: nothing happens
    EXPECT_FALSE(queue.showing());
}

// Held, the shown message stays past its time, and a message that comes meanwhile waits; let go, the
// shown one has its whole time again.
TEST(SnackbarQueueTest, AHeldMessageStaysAndHasItsWholeTimeOnceLetGo)
{
    testing::FakeClock clock;
    SnackbarQueue queue(clock);
    queue.show(QStringLiteral("Downloaded a.txt"), SnackbarAction{QStringLiteral("Show in folder"), [] {}}, 8000);
    queue.show(QStringLiteral("Saved"), 1000);
    clock.advance(7000ms);
    queue.setHeld(true);
    clock.advance(60s);
    EXPECT_EQ(queue.current(), QStringLiteral("Downloaded a.txt"));
    queue.setHeld(false);
    clock.advance(7999ms);
    EXPECT_EQ(queue.current(), QStringLiteral("Downloaded a.txt"));
    clock.advance(1ms);
    EXPECT_EQ(queue.current(), QStringLiteral("Saved"));
    clock.advance(1000ms);
    EXPECT_FALSE(queue.showing());
}

TEST(SnackbarQueueTest, TheAppsQueueRunsOnTheAppsClock)
{
    auto clock = std::make_shared<testing::FakeClock>();
    ProviderContainer container({clockProvider.overrideWithValue(std::shared_ptr<Clock>(clock))});
    const std::shared_ptr<SnackbarQueue> queue = container.read(snackbarQueueProvider);
    queue->show(QStringLiteral("Saved"), 1000);
    clock->advance(999ms);
    EXPECT_EQ(queue->current(), QStringLiteral("Saved"));
    clock->advance(1ms);
    EXPECT_FALSE(queue->showing());
}

TEST(SnackbarQueueTest, QmlPostsToTheInstalledQueueAndTheHostShowsItWithItsAction)
{
    testing::FakeClock clock;
    SnackbarQueue queue(clock);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    SnackbarQueue::install(engine, queue);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Korvel
Item {
    width: 400; height: 600
    function post() { SnackbarQueue.show("Address copied", 1000) }
    KorvelSnackbarHost {}
}
)",
                      QUrl(QStringLiteral("qrc:/snackbar_host_test.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    QQuickWindow window;
    qobject_cast<QQuickItem*>(root.get())->setParentItem(window.contentItem());
    window.show();
    auto* bar = root->findChild<QQuickItem*>(QStringLiteral("snackbar"));
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible());

    QMetaObject::invokeMethod(root.get(), "post");
    EXPECT_EQ(queue.current(), QStringLiteral("Address copied"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->childItems().value(0)->property("text").toString(), QStringLiteral("Address copied"));
    auto* action = root->findChild<QQuickItem*>(QStringLiteral("snackbar.action"));
    ASSERT_TRUE(action);
    EXPECT_FALSE(action->isVisible()) << "a message without an action shows no control";
    clock.advance(1000ms);
    EXPECT_FALSE(bar->isVisible());

    int taken = 0;
    queue.show(QStringLiteral("Downloaded a.txt"), SnackbarAction{QStringLiteral("Show in folder"), [&] { ++taken; }});
    queue.show(QStringLiteral("Saved"));
    EXPECT_EQ(queue.actionLabel(), QStringLiteral("Show in folder"));
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->property("label").toString(), QStringLiteral("Show in folder"));
    // The keyboard on its action holds the message, past its time.
    action->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_TRUE(queue.held());
    clock.advance(60s);
    EXPECT_EQ(queue.current(), QStringLiteral("Downloaded a.txt"));
    QMetaObject::invokeMethod(action, "tap");
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(queue.current(), QStringLiteral("Saved")) << "taking the action ends its message";
    EXPECT_EQ(queue.actionLabel(), QString());
    EXPECT_FALSE(action->isVisible());
    queue.triggerAction();  // a message without an action: nothing happens
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(queue.current(), QStringLiteral("Saved"));
}

TEST(CopyFeedbackTest, CopiesAndHoldsTheCopiedStateUntilTheFirstWaitEnds)
{
    testing::FakeClock clock;
    CopyFeedback feedback;
    feedback.setClock(clock);
    feedback.setDuration(1600);

    EXPECT_FALSE(feedback.copy(QString()));
    EXPECT_FALSE(feedback.copied());

    EXPECT_TRUE(feedback.copy(QStringLiteral("korvel setup --token abc")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("korvel setup --token abc"));
    EXPECT_TRUE(feedback.copied());
    clock.advance(1000ms);
    EXPECT_TRUE(feedback.copy(QStringLiteral("again")));
    // The first copy's wait ends first and clears the state of both.
    clock.advance(600ms);
    EXPECT_FALSE(feedback.copied());
    EXPECT_TRUE(feedback.copy(QStringLiteral("third")));
    // The second copy's wait still ends on its own time.
    clock.advance(1000ms);
    EXPECT_FALSE(feedback.copied());
    clock.advance(1600ms);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

}  // namespace
}  // namespace korvel::ui
