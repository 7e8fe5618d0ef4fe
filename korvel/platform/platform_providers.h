#pragma once

#include "korvel/engine/channel_messenger.h"
#include "platform/desktop_services.h"
#include "platform/network_state.h"
#include "platform/system_info.h"
#include "state/provider_container.h"

#include <memory>

namespace korvel {

// The engine's channel messenger; start-up puts in the host's (it outlives the container).
extern const Provider<std::shared_ptr<engine::ChannelMessenger>> channelMessengerProvider;
// The device and package facts, over the messenger.
extern const Provider<std::shared_ptr<SystemInfo>> systemInfoProvider;
// The application's version and build number, read once for the run.
extern const AsyncProvider<PackageInfo> appPackageInfoProvider;
// The connectivity state and the Wi-Fi link (NetworkManager's), over the messenger.
extern const Provider<std::shared_ptr<NetworkState>> networkStateProvider;
// Opens links outside the app, over the messenger.
extern const Provider<std::shared_ptr<UrlLauncher>> urlLauncherProvider;
// Shows a folder in the desktop's file manager, over the messenger.
extern const Provider<std::shared_ptr<FolderOpener>> folderOpenerProvider;
// Hands a text or files over (on the desktop: to the clipboard), over the messenger.
extern const Provider<std::shared_ptr<ShareSheet>> shareSheetProvider;
// The desktop portal's file chooser, over the messenger; it fails where no portal answers.
extern const Provider<std::shared_ptr<FilePicker>> filePickerProvider;

}  // namespace korvel
