#include "platform/network_state.h"

#include "korvel/engine/plugin_channels.h"

namespace korvel {
namespace {

std::optional<QString> optionalText(const QVariantMap& map, const QString& key)
{
    const QString text = map.value(key).toString();
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

}  // namespace

ConnectivityState ConnectivityState::fromVariant(const QVariant& value)
{
    static const QHash<QString, Reachability> reachabilities{
        {QStringLiteral("disconnected"), Reachability::Disconnected},
        {QStringLiteral("local"), Reachability::Local},
        {QStringLiteral("site"), Reachability::Site},
        {QStringLiteral("online"), Reachability::Online},
    };
    static const QHash<QString, Transport> transports{
        {QStringLiteral("wifi"), Transport::Wifi},
        {QStringLiteral("ethernet"), Transport::Ethernet},
        {QStringLiteral("cellular"), Transport::Cellular},
        {QStringLiteral("bluetooth"), Transport::Bluetooth},
    };
    const QVariantMap map = value.toMap();
    QList<Transport> kinds;
    const auto add = [&](const QVariant& name) {
        const Transport kind = transports.value(name.toString(), Transport::Unknown);
        if (kind != Transport::Unknown && !kinds.contains(kind))
            kinds.append(kind);
    };
    add(map.value(QStringLiteral("transport")));
    for (const QVariant& name : map.value(QStringLiteral("kinds")).toList())
        add(name);
    return {reachabilities.value(map.value(QStringLiteral("reachability")).toString(), Reachability::Unknown), kinds};
}

WifiInfo WifiInfo::fromVariant(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    return {
        optionalText(map, QStringLiteral("wifiName")),
        optionalText(map, QStringLiteral("bssid")),
        optionalText(map, QStringLiteral("ipv4")),
        optionalText(map, QStringLiteral("gateway")),
    };
}

ChannelNetworkState::ChannelNetworkState(engine::ChannelMessenger& messenger)
    : m_connectivity(messenger, QLatin1String(engine::channels::kConnectivity)),
      m_networkInfo(messenger, QLatin1String(engine::channels::kNetworkInfo))
{
}

QCoro::Task<ConnectivityState> ChannelNetworkState::connectivity()
{
    co_return ConnectivityState::fromVariant(co_await m_connectivity.invokeMethod(QStringLiteral("check")));
}

QCoro::Task<WifiInfo> ChannelNetworkState::wifiInfo()
{
    co_return WifiInfo::fromVariant(co_await m_networkInfo.invokeMethod(QStringLiteral("getWifiInfo")));
}

}  // namespace korvel
