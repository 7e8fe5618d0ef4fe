#include "channel_hub.h"
#include "features/vpn/data/xray_probe.h"
#include "kit/wait.h"
#include "platform/channel_names.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

TEST(XRayProbeTest, AnswersTheVersionOrFailsWithoutANativeSide)
{
    engine::ChannelHub hub;
    XRayProbe probe(hub);
    EXPECT_THROW(testing::wait(probe.version()), MissingPluginException);

    QVariant answer;
    hub.setMethodHandler(QLatin1String(channels::kXrayProbe),
                         [&answer](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                             co_return call.method == QLatin1String("version") ? engine::MethodResult::success(answer)
                                                                               : engine::MethodResult::notImplemented();
                         });
    EXPECT_EQ(testing::wait(probe.version()), "");
    answer = QStringLiteral("1.19.2");
    EXPECT_EQ(testing::wait(probe.version()), "1.19.2");
}

}  // namespace
}  // namespace korvel
