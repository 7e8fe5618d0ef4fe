#include "channel_hub.h"

#include "kit/wait.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace korvel::engine
