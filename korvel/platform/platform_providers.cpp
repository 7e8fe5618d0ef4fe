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

const Provider<std::shared_ptr<NetworkState>> networkStateProvider{
    QStringLiteral("networkStateProvider"), [](Ref ref) {
        auto messenger = ref.watch(channelMessengerProvider);
        auto state = std::make_shared<ChannelNetworkState>(*messenger);
        auto holder = std::make_shared<std::pair<std::shared_ptr<engine::ChannelMessenger>, std::shared_ptr<ChannelNetworkState>>>(messenger, state);
        return std::shared_ptr<NetworkState>(holder, state.get());
    }};

}  // namespace korvel
