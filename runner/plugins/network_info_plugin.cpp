#include "korvel/engine/plugin_channels.h"
#include "plugins/network_manager.h"
#include "plugins/plugins.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QNetworkInterface>
#include <QVariantMap>

namespace korvel::runner::plugins {
namespace {

const QString kDeviceInterface = QStringLiteral("org.freedesktop.NetworkManager.Device");

bool isObject(const QVariant& path)
{
    return path.canConvert<QDBusObjectPath>() && path.value<QDBusObjectPath>().path() != QLatin1String("/");
}

// The active Wi-Fi link as NetworkManager describes it; keys without a value are left out, and
// without NetworkManager the answer is empty.
QCoro::Task<QVariantMap> wifiInfo()
{
    QVariantMap info;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        co_return info;
    const auto device = co_await activeWifiDevice(bus);
    if (!device)
        co_return info;

    const QVariant accessPoint =
        co_await networkManagerProperty(bus, *device, QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless"),
                                        QStringLiteral("ActiveAccessPoint"));
    if (isObject(accessPoint)) {
        const QString path = accessPoint.value<QDBusObjectPath>().path();
        const QString apInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
        const QByteArray ssid =
            (co_await networkManagerProperty(bus, path, apInterface, QStringLiteral("Ssid"))).toByteArray();
        if (!ssid.isEmpty())
            info.insert(QStringLiteral("wifiName"), QString::fromUtf8(ssid));
        const QString bssid =
            (co_await networkManagerProperty(bus, path, apInterface, QStringLiteral("HwAddress"))).toString();
        if (!bssid.isEmpty())
            info.insert(QStringLiteral("bssid"), bssid);
    }

    const QString interfaceName =
        (co_await networkManagerProperty(bus, *device, kDeviceInterface, QStringLiteral("Interface"))).toString();
    for (const QNetworkAddressEntry& entry : QNetworkInterface::interfaceFromName(interfaceName).addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            info.insert(QStringLiteral("ipv4"), entry.ip().toString());
            break;
        }
    }

    const QVariant ip4Config =
        co_await networkManagerProperty(bus, *device, kDeviceInterface, QStringLiteral("Ip4Config"));
    if (isObject(ip4Config)) {
        const QString gateway =
            (co_await networkManagerProperty(bus, ip4Config.value<QDBusObjectPath>().path(),
                                             QStringLiteral("org.freedesktop.NetworkManager.IP4Config"),
                                             QStringLiteral("Gateway")))
                .toString();
        if (!gateway.isEmpty())
            info.insert(QStringLiteral("gateway"), gateway);
    }
    co_return info;
}

}  // namespace

// "getWifiInfo" answers a map with "wifiName", "bssid", "ipv4" and "gateway", each only when known.
void registerNetworkInfo(engine::PluginRegistrar& registrar)
{
    registrar.messenger().setMethodHandler(QLatin1String(engine::channels::kNetworkInfo),
                                           [](engine::MethodCall call) -> QCoro::Task<engine::MethodResult> {
                                               if (call.method != QLatin1String("getWifiInfo"))
                                                   co_return engine::MethodResult::notImplemented();
                                               co_return engine::MethodResult::success(co_await wifiInfo());
                                           });
}

}  // namespace korvel::runner::plugins
