#include "platform/platform_providers.h"

#include "api/shared_providers.h"

namespace korvel {

const Provider<std::shared_ptr<engine::ChannelMessenger>> channelMessengerProvider{
    QStringLiteral("channelMessengerProvider"), [](Ref) -> std::shared_ptr<engine::ChannelMessenger> {
        throw UnimplementedError("override channelMessengerProvider in main with the engine's messenger");
    }};

const Provider<std::shared_ptr<SystemInfo>> systemInfoProvider{
    QStringLiteral("systemInfoProvider"), [](Ref ref) {
        auto messenger = ref.watch(channelMessengerProvider);
        auto info = std::make_shared<ChannelSystemInfo>(*messenger);
        // The channels keep their messenger alive.
        auto holder = std::make_shared<std::pair<std::shared_ptr<engine::ChannelMessenger>, std::shared_ptr<ChannelSystemInfo>>>(messenger, info);
        return std::shared_ptr<SystemInfo>(holder, info.get());
    }};

const Provider<std::shared_ptr<UrlLauncher>> urlLauncherProvider{
    QStringLiteral("urlLauncherProvider"), [](Ref ref) {
        auto messenger = ref.watch(channelMessengerProvider);
        auto launcher = std::make_shared<ChannelUrlLauncher>(*messenger);
        auto holder = std::make_shared<std::pair<std::shared_ptr<engine::ChannelMessenger>, std::shared_ptr<ChannelUrlLauncher>>>(messenger, launcher);
        return std::shared_ptr<UrlLauncher>(holder, launcher.get());
    }};

}  // namespace korvel
