#include "plugins/network_manager.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>

#include <algorithm>

namespace korvel::runner::plugins {
namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
constexpr uint kDeviceTypeWifi = 2;
constexpr uint kDeviceStateActivated = 100;

}  // namespace

QCoro::Task<QVariant> networkManagerProperty(QDBusConnection bus, QString path, QString interface, QString name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << interface << name;
    const QDBusPendingReply<QDBusVariant> reply = co_await bus.asyncCall(message, kNetworkManagerCallTimeoutMs);
    if (reply.isError())
        co_return QVariant();
    co_return reply.value().variant();
}

QCoro::Task<std::optional<QString>> activeWifiDevice(QDBusConnection bus)
{
    const QString deviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");
    const QDBusMessage message = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/NetworkManager"), kService, QStringLiteral("GetDevices"));
    const QDBusPendingReply<QList<QDBusObjectPath>> devices =
        co_await bus.asyncCall(message, kNetworkManagerCallTimeoutMs);
    if (devices.isError())
        co_return std::nullopt;
    for (const QDBusObjectPath& device : devices.value()) {
        const QVariant type =
            co_await networkManagerProperty(bus, device.path(), deviceInterface, QStringLiteral("DeviceType"));
        if (type.toUInt() != kDeviceTypeWifi)
            continue;
        const QVariant state =
            co_await networkManagerProperty(bus, device.path(), deviceInterface, QStringLiteral("State"));
        if (state.toUInt() == kDeviceStateActivated)
            co_return device.path();
    }
    co_return std::nullopt;
}

bool anyWireless(const QString& sysClassNet, const QStringList& runningInterfaces)
{
    return std::any_of(runningInterfaces.cbegin(), runningInterfaces.cend(), [&](const QString& name) {
        return !name.contains(QLatin1Char('/'))
            && QFileInfo(sysClassNet + QLatin1Char('/') + name + QLatin1String("/wireless")).isDir();
    });
}

}  // namespace korvel::runner::plugins
