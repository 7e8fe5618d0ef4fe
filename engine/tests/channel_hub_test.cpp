#include "channel_hub.h"

#include "kit/gate.h"
#include "kit/wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace korvel::engine {
namespace {

using Kind = MethodResult::Kind;

MethodHandler answering(const QString& value)
{
    return [value](MethodCall call) -> QCoro::Task<MethodResult> {
        co_return MethodResult::success(value + QLatin1Char(':') + call.method);
    };
}

TEST(ChannelHubTest, AnswersByChannelAndTellsAMissingSideApart)
{
    ChannelHub hub;
    hub.setMethodHandler(QStringLiteral("a"), answering(QStringLiteral("first")));

    const MethodResult answered = testing::wait(hub.send(QStringLiteral("a"), {QStringLiteral("ping"), {}}));
    EXPECT_EQ(answered.kind, Kind::Success);
    EXPECT_EQ(answered.value.toString(), QStringLiteral("first:ping"));
    EXPECT_EQ(testing::wait(hub.send(QStringLiteral("b"), {QStringLiteral("ping"), {}})).kind, Kind::MissingPlugin);

    hub.setMethodHandler(QStringLiteral("a"), answering(QStringLiteral("second")));
    EXPECT_EQ(testing::wait(hub.send(QStringLiteral("a"), {QStringLiteral("ping"), {}})).value.toString(),
              QStringLiteral("second:ping"));
    hub.setMethodHandler(QStringLiteral("a"), nullptr);
    EXPECT_FALSE(hub.hasHandler(QStringLiteral("a")));
    EXPECT_EQ(testing::wait(hub.send(QStringLiteral("a"), {QStringLiteral("ping"), {}})).kind, Kind::MissingPlugin);
}

TEST(ChannelHubTest, AHandlerThatRemovesItselfStillFinishesItsCall)
{
    ChannelHub hub;
    hub.setMethodHandler(QStringLiteral("once"), [&hub](MethodCall call) -> QCoro::Task<MethodResult> {
        hub.setMethodHandler(QStringLiteral("once"), nullptr);
        co_return MethodResult::success(call.arguments);
    });
    const MethodResult first = testing::wait(hub.send(QStringLiteral("once"), {QStringLiteral("go"), 7}));
    EXPECT_EQ(first.kind, Kind::Success);
    EXPECT_EQ(first.value.toInt(), 7);
    EXPECT_EQ(testing::wait(hub.send(QStringLiteral("once"), {QStringLiteral("go"), 7})).kind, Kind::MissingPlugin);
}

// A native side may answer after the engine that owned the hub has gone (its window closed while a
// keychain job ran): the caller went with it, so the answer must not resume it.
TEST(ChannelHubTest, AnAnswerThatComesAfterTheHubIsGoneResumesNobody)
{
    testing::Gate answer;
    bool answered = false;
    auto hub = std::make_unique<ChannelHub>();
    hub->setMethodHandler(QStringLiteral("slow"), [&answer, &answered](MethodCall) -> QCoro::Task<MethodResult> {
        co_await answer.wait();
        answered = true;
        co_return MethodResult::success(1);
    });
    bool resumed = false;
    auto calling = [](ChannelHub& to, bool& resumedFlag) -> QCoro::Task<> {
        auto sending = to.send(QStringLiteral("slow"), {QStringLiteral("go"), {}});
        co_await std::move(sending);
        resumedFlag = true;
    }(*hub, resumed);

    hub.reset();
    answer.release();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(calling.isReady());
}

}  // namespace
}  // namespace korvel::engine
