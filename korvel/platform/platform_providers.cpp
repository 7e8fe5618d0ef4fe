#include "platform/platform_providers.h"

#include "api/shared_providers.h"

namespace korvel {

const Provider<std::shared_ptr<engine::ChannelMessenger>> channelMessengerProvider{
    QStringLiteral("channelMessengerProvider"), [](Ref) -> std::shared_ptr<engine::ChannelMessenger> {
        throw UnimplementedError("override channelMessengerProvider in main with the engine's messenger");
    }};

namespace {

// A platform service over the messenger's channels; the service keeps its messenger alive.
template<typename Service, typename Channel>
std::shared_ptr<Service> overChannels(const Ref& ref)
{
    auto messenger = ref.watch(channelMessengerProvider);
    auto channel = std::make_shared<Channel>(*messenger);
    auto holder = std::make_shared<std::pair<std::shared_ptr<engine::ChannelMessenger>, std::shared_ptr<Channel>>>(
        messenger, channel);
    return std::shared_ptr<Service>(holder, channel.get());
}

}  // namespace

const Provider<std::shared_ptr<SystemInfo>> systemInfoProvider{
    QStringLiteral("systemInfoProvider"), [](Ref ref) { return overChannels<SystemInfo, ChannelSystemInfo>(ref); }};

const AsyncProvider<PackageInfo> appPackageInfoProvider{QStringLiteral("appPackageInfoProvider"),
                                                        [](Ref ref) -> QCoro::Task<PackageInfo> {
                                                            auto reading = ref.read(systemInfoProvider)->packageInfo();
                                                            co_return co_await std::move(reading);
                                                        }};

const Provider<std::shared_ptr<NetworkState>> networkStateProvider{
    QStringLiteral("networkStateProvider"),
    [](Ref ref) { return overChannels<NetworkState, ChannelNetworkState>(ref); }};

const Provider<std::shared_ptr<UrlLauncher>> urlLauncherProvider{
    QStringLiteral("urlLauncherProvider"), [](Ref ref) { return overChannels<UrlLauncher, ChannelUrlLauncher>(ref); }};

const Provider<std::shared_ptr<FolderOpener>> folderOpenerProvider{
    QStringLiteral("folderOpenerProvider"),
    [](Ref ref) { return overChannels<FolderOpener, ChannelFolderOpener>(ref); }};

const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider{
    QStringLiteral("shareSheetProvider"), [](Ref ref) { return overChannels<ShareSheet, ChannelShareSheet>(ref); }};

const Provider<std::shared_ptr<FilePicker>> filePickerProvider{
    QStringLiteral("filePickerProvider"), [](Ref ref) { return overChannels<FilePicker, ChannelFilePicker>(ref); }};

}  // namespace korvel
