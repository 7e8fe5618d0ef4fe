#include "ui/korvel/widgets/app_icon_platform_channel.h"

namespace korvel::ui {

AppIconPlatformChannel::AppIconPlatformChannel(engine::ChannelMessenger& messenger)
    : m_channel(messenger, QString::fromLatin1(kChannelName))
{
}

QCoro::Task<QVariant> AppIconPlatformChannel::invokeMethod(const QString& method, QVariant arguments)
{
    const QString name = method;
    co_return co_await m_channel.invokeMethod(name, std::move(arguments));
}

std::optional<QString> AppIconPlatformChannel::platformErrorMessage(const std::exception& error) const
{
    if (const auto* platform = dynamic_cast<const PlatformException*>(&error))
        return platform->message();
    return std::nullopt;
}

}  // namespace korvel::ui
