#pragma once

#include "app_icon_service.h"

#include "platform/channel_names.h"
#include "platform/method_channel.h"

namespace korvel::ui {

// The alternate-icon channel over the app's method channel. The desktop runner registers no native
// side for it, so every call fails there with MissingPluginException.
class AppIconPlatformChannel final : public widgets::AppIconChannel {
public:
    static constexpr const char* kChannelName = channels::kAlternateAppIcon;

    explicit AppIconPlatformChannel(engine::ChannelMessenger& messenger);

    QCoro::Task<QVariant> invokeMethod(const QString& method, QVariant arguments) override;
    [[nodiscard]] std::optional<QString> platformErrorMessage(const std::exception& error) const override;

private:
    MethodChannel m_channel;
};

}  // namespace korvel::ui
