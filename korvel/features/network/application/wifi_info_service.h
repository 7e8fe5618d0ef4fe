#pragma once

#include "features/network/data/host_lookup.h"
#include "features/network/data/system_ping.h"
#include "platform/method_channel.h"
#include "platform/network_state.h"
#include "state/provider_container.h"
#include "util/clock.h"
#include "util/lifespan.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// The current Wi-Fi link; every field but `connected` only when its read gave something.
struct WifiSnapshot {
    bool connected = false;
    std::optional<QString> ssid;
    std::optional<QString> bssid;
    std::optional<QString> localIp;
    std::optional<QString> gatewayIp;
    // dBm, from the native Wi-Fi channel (which the desktop does not have).
    std::optional<int> rssi;

    bool operator==(const WifiSnapshot&) const = default;
};

// One echo request's outcome; only `ttl` set means nobody answered.
struct HopReading {
    int ttl = 0;
    // Who answered, numeric as the ping utility printed it.
    std::optional<QString> address;
    std::optional<QString> reverseName;
    // None for a time-exceeded answer.
    std::optional<double> rttMs;
    // An echo reply from the target's own address.
    bool reached = false;

    bool operator==(const HopReading&) const = default;
};

// The analyzer's data layer on the local machine: the Wi-Fi link, one echo request, and the hops
// on the way to a host, each echo request one run of the system ping utility.
class WifiInfoService final {
public:
    static constexpr int kPingTtl = 64;
    static constexpr int kMaxHops = 12;
    static constexpr Duration kReverseLookupLimit = std::chrono::milliseconds(800);
    // A target's name lookup waits no longer than the utility waits for an answer.
    static constexpr Duration kLookupLimit = SystemPing::kSilenceLimit;

    struct Options {
        std::shared_ptr<NetworkState> network;
        // For the signal strength and the location permission.
        std::shared_ptr<engine::ChannelMessenger> messenger;
        std::shared_ptr<Clock> clock;
        QString pingProgram = QStringLiteral("ping");
        HostLookup lookup = systemHostLookup;
    };

    explicit WifiInfoService(Options options);

    // Fails only when the connectivity check fails.
    QCoro::Task<WifiSnapshot> read();
    // The round trip of one ttl-64 request when the target itself answered, else none.
    QCoro::Task<std::optional<double>> pingOnce(QString host);
    // The address a run probes and compares answers with, resolved once for the run within
    // kLookupLimit; none for a target that is no address or host name, or resolves to nothing.
    QCoro::Task<std::optional<QHostAddress>> targetAddress(QString host) const;
    // pingOnce of a target that targetAddress resolved.
    QCoro::Task<std::optional<double>> pingAddress(std::optional<QHostAddress> target);
    // Probes ttl 1 to 12 in turn and reports each hop; ends after the hop that is the target.
    QCoro::Task<> traceroute(QString host, std::function<void(const HopReading&)> onHop);

    [[nodiscard]] bool permissionAsked() const { return m_permissionAsked; }

    // One pair of surrounding double quotes removed.
    [[nodiscard]] static std::optional<QString> stripQuotes(const std::optional<QString>& text);

private:
    QCoro::Task<HopReading> probeHop(std::optional<QHostAddress> target, int ttl) const;
    QCoro::Task<std::optional<QString>> reverseDnsBounded(std::optional<QString> address) const;
    QCoro::Task<std::optional<QString>> reverseDns(QString address) const;
    QCoro::Task<std::optional<int>> readRssi() const;
    QCoro::Task<WifiInfo> readWifiInfo() const;

    Options m_options;
    SystemPing m_ping;
    MethodChannel m_wifiChannel;
    MethodChannel m_permissionChannel;
    bool m_permissionAsked = false;
    // Its look-ups' time-outs end with it.
    Lifespan m_lifespan;
};

// The one service of the run, built on first use and kept.
extern const Provider<std::shared_ptr<WifiInfoService>> wifiInfoServiceProvider;

}  // namespace korvel
