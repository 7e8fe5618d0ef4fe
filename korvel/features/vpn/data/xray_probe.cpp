#include "features/vpn/data/xray_probe.h"

#include "platform/channel_names.h"

namespace korvel {

XRayProbe::XRayProbe(engine::ChannelMessenger& messenger) : m_channel(messenger, QLatin1String(channels::kXrayProbe)) {}

QCoro::Task<QString> XRayProbe::version() const
{
    const QString method = QStringLiteral("version");
    const QVariant answer = co_await m_channel.invokeMethod(method);
    co_return answer.isNull() ? QString() : answer.toString();
}

}  // namespace korvel
