#include "platform/system_info.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {

DeviceInfo DeviceInfo::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return {
        map.value(QStringLiteral("productName")).toString(),    map.value(QStringLiteral("productType")).toString(),
        map.value(QStringLiteral("productVersion")).toString(), map.value(QStringLiteral("kernelType")).toString(),
        map.value(QStringLiteral("kernelVersion")).toString(),  map.value(QStringLiteral("cpuArchitecture")).toString(),
        map.value(QStringLiteral("hostName")).toString(),       map.value(QStringLiteral("model")).toString(),
    };
}

PackageInfo PackageInfo::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return {
        map.value(QStringLiteral("appName")).toString(),
        map.value(QStringLiteral("packageName")).toString(),
        map.value(QStringLiteral("version")).toString(),
        map.value(QStringLiteral("buildNumber")).toString(),
    };
}

ChannelSystemInfo::ChannelSystemInfo(engine::ChannelMessenger& messenger)
    : m_device(messenger, QLatin1String(engine::channels::kDeviceInfo)),
      m_package(messenger, QLatin1String(engine::channels::kPackageInfo))
{
}

QCoro::Task<DeviceInfo> ChannelSystemInfo::deviceInfo()
{
    co_return DeviceInfo::fromVariant(co_await m_device.invokeMethod(QStringLiteral("getInfo")));
}

QCoro::Task<PackageInfo> ChannelSystemInfo::packageInfo()
{
    co_return PackageInfo::fromVariant(co_await m_package.invokeMethod(QStringLiteral("getInfo")));
}

}  // namespace korvel
