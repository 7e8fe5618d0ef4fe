#include "channel_hub.h"
#include "platform/channel_names.h"
#include "platform/method_channel.h"

#include "kit/wait.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// The desktop registers nothing for these channels; each call fails as a missing plug-in.
TEST(MissingPluginTest, ChannelsWithoutADesktopSideFailAsMissing)
{
    const char* channelNames[] = {
        channels::kLiveActivityPrefs, channels::kPushToken,          channels::kTrafficHistory,
        channels::kXrayProbe,         channels::kNetworkWifi,        channels::kAlternateAppIcon,
        channels::kPaymentSheet,      channels::kLocationPermission, channels::kVpnEngineBridge,
    };
    engine::ChannelHub hub;
    for (const char* name : channelNames) {
        MethodChannel channel(hub, QLatin1String(name));
        try {
            testing::wait(channel.invokeMethod(QStringLiteral("get")));
            ADD_FAILURE() << name << " answered";
        } catch (const MissingPluginException& e) {
            EXPECT_EQ(e.toString(),
                      QStringLiteral("MissingPluginException(No implementation found for method get on channel %1)")
                          .arg(QLatin1String(name)));
        }
    }
}

}  // namespace
}  // namespace korvel
