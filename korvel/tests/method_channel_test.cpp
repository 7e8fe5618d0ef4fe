#include "channel_hub.h"
#include "platform/method_channel.h"

#include "kit/wait.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace korvel {
namespace {

using engine::MethodCall;
using engine::MethodResult;

struct ChannelCase {
    const char* name;
    std::optional<MethodResult> answer;  // none: nothing registered
    const char* expectedError;           // "missing", "platform" or "" for success
};

TEST(MethodChannelTest, AnswersAndFailuresAsTheirOwnKinds)
{
    const ChannelCase cases[] = {
        {"success", MethodResult::success(42), ""},
        {"platform error", MethodResult::error("E_DENIED", "denied"), "platform"},
        {"not implemented", MethodResult::notImplemented(), "missing"},
        {"no native side", std::nullopt, "missing"},
    };
    for (const auto& c : cases) {
        engine::ChannelHub hub;
        if (c.answer) {
            hub.setMethodHandler("korvel.test/channel",
                                 [answer = *c.answer](MethodCall) -> QCoro::Task<MethodResult> { co_return answer; });
        }
        MethodChannel channel(hub, "korvel.test/channel");
        QString error;
        QVariant value;
        try {
            value = testing::wait(channel.invokeMethod("get"));
        } catch (const MissingPluginException& e) {
            error = "missing";
            EXPECT_TRUE(e.toString().contains("korvel.test/channel")) << c.name;
        } catch (const PlatformException& e) {
            error = "platform";
            EXPECT_EQ(e.code(), "E_DENIED");
        }
        EXPECT_EQ(error, QLatin1String(c.expectedError)) << c.name;
        if (error.isEmpty()) {
            EXPECT_EQ(value.toInt(), 42);
        }
    }
}

}  // namespace
}  // namespace korvel
