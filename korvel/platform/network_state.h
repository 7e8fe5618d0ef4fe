#pragma once

#include "platform/method_channel.h"

#include <optional>

namespace korvel {

enum class Reachability { Unknown, Disconnected, Local, Site, Online };
enum class Transport { Unknown, Wifi, Ethernet, Cellular, Bluetooth };

struct ConnectivityState {
    Reachability reachability = Reachability::Unknown;
    // Every kind of connection that is up, the main one first.
    QList<Transport> kinds;

    [[nodiscard]] static ConnectivityState fromVariant(const QVariant& value);
};

// The active Wi-Fi link; each field only when the system knows it.
struct WifiInfo {
    std::optional<QString> wifiName;
    std::optional<QString> bssid;
    std::optional<QString> ipv4;
    std::optional<QString> gateway;

    [[nodiscard]] static WifiInfo fromVariant(const QVariant& value);
};

class NetworkState {
public:
    virtual ~NetworkState() = default;
    virtual QCoro::Task<ConnectivityState> connectivity() = 0;
    virtual QCoro::Task<WifiInfo> wifiInfo() = 0;
};

class ChannelNetworkState final : public NetworkState {
public:
    explicit ChannelNetworkState(engine::ChannelMessenger& messenger);

    QCoro::Task<ConnectivityState> connectivity() override;
    QCoro::Task<WifiInfo> wifiInfo() override;

private:
    MethodChannel m_connectivity;
    MethodChannel m_networkInfo;
};

}  // namespace korvel
