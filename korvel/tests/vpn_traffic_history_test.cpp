/*
 * Tests the hourly traffic history that is read over a method channel, with a handler on a local
 * hub playing the native side. The channel object turns the reply into hour points and reduces a
 * missing handler, an empty reply or an error to an empty list. The controller holds the latest
 * list and signals when it changes. It loads once by itself when built and again on refresh.
 */
#include "features/vpn/data/traffic_history.h"

#include "channel_hub.h"
#include "platform/channel_names.h"

#include "kit/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace korvel {
namespace {

using engine::MethodCall;
using engine::MethodResult;

const qint64 kHour = 1765710000000;  // an instant on an hour boundary

// The handler keeps its own copy of the result, so it can answer any number of calls. A method
// other than getHourly gets notImplemented, so a wrong method name would not receive the rows.
void answer(engine::ChannelHub& hub, MethodResult result)
{
    hub.setMethodHandler(QLatin1String(channels::kTrafficHistory),
                         [result](MethodCall call) -> QCoro::Task<MethodResult> {
                             if (call.method != QLatin1String("getHourly"))
                                 co_return MethodResult::notImplemented();
                             co_return result;
                         });
}

TEST(TrafficHistory, ReadsTheRowsItCanAndDropsTheRest)
{
    engine::ChannelHub hub;
    // Three of the five entries survive. The second is dropped because its hour is text and not a
    // number, and the last because it is not a map. The third stays, with -5 and 2.5 both read as
    // 0.
    answer(hub,
           MethodResult::success(QVariantList{
               QVariantMap{{"hourStartMs", kHour}, {"upBytes", 10}, {"downBytes", 20}},
               QVariantMap{{"hourStartMs", QStringLiteral("1765710000000")}, {"upBytes", 1}},
               QVariantMap{{"hourStartMs", kHour + 3600000}, {"upBytes", -5}, {"downBytes", 2.5}},
               QVariantMap{{"hourStartMs", kHour + 7200000}, {"upBytes", 0}, {"downBytes", 0}},
               QStringLiteral("not a row"),
           }));
    const TrafficHistoryChannel channel(hub);
    const auto hours = korvel::testing::wait(channel.getHourly());
    ASSERT_EQ(hours.size(), 3u);
    EXPECT_EQ(hours[0], (TrafficHourPoint{QDateTime::fromMSecsSinceEpoch(kHour).toLocalTime(), 10, 20}));
    EXPECT_EQ(hours[1].upBytes, 0);
    EXPECT_EQ(hours[1].downBytes, 0);
    // An hour without traffic is kept as a point of its own. This is the fourth row, moved up to
    // index 2 by the dropped one.
    EXPECT_TRUE(hours[2].isEmpty());
    EXPECT_EQ(hours[2].hourStart.toMSecsSinceEpoch(), kHour + 7200000);
}

TEST(TrafficHistory, NoNativeSideNullOrAnErrorGiveAnEmptyHistory)
{
    const struct {
        const char* name;
        std::optional<MethodResult> result;  // none: no handler
    } cases[] = {
        {"no handler", std::nullopt},
        {"null answer", MethodResult::success()},
        {"platform error", MethodResult::error(QStringLiteral("E_UNAVAILABLE"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ChannelHub hub;
        if (c.result)
            answer(hub, *c.result);
        auto channel = std::make_shared<TrafficHistoryChannel>(hub);
        EXPECT_TRUE(korvel::testing::wait(channel->getHourly()).empty());

        // No refresh is called here. Building the controller starts the load, and processing
        // events lets it finish.
        TrafficHistoryController controller(channel);
        QCoreApplication::processEvents();
        // Even the platform error must end as a value holding an empty list, not as an error
        // state.
        ASSERT_TRUE(controller.value().hasValue());
        EXPECT_TRUE(controller.value().value().empty());
    }
}

TEST(TrafficHistory, RefreshPublishesTheNewList)
{
    engine::ChannelHub hub;
    auto channel = std::make_shared<TrafficHistoryChannel>(hub);
    TrafficHistoryController controller(channel);
    int notifications = 0;
    QObject::connect(&controller, &TrafficHistoryController::changed, [&] { ++notifications; });
    // Installed after the controller was built, so it is the refresh that is relied on to fetch
    // this row.
    answer(hub,
           MethodResult::success(QVariantList{QVariantMap{{"hourStartMs", kHour}, {"upBytes", 1}, {"downBytes", 2}}}));
    korvel::testing::wait(controller.refresh());
    ASSERT_EQ(controller.value().value().size(), 1u);
    // At least one and not exactly one, because the load started by the constructor may signal as
    // well.
    EXPECT_GE(notifications, 1);
}

}  // namespace
}  // namespace korvel
