#include "features/network/application/wifi_info_service.h"

#include "api/shared_providers.h"
#include "features/network/data/ping_target.h"
#include "platform/channel_names.h"
#include "platform/platform_providers.h"
#include "util/timeout.h"

namespace korvel {

WifiInfoService::WifiInfoService(Options options)
    : m_options(std::move(options)), m_ping(*m_options.clock, m_options.pingProgram),
      m_wifiChannel(*m_options.messenger, QLatin1String(channels::kNetworkWifi)),
      m_permissionChannel(*m_options.messenger, QLatin1String(channels::kLocationPermission))
{
}

QCoro::Task<WifiSnapshot> WifiInfoService::read()
{
    // Every awaited task is a named local: GCC 12 mishandles temporaries inside a co_await.
    auto checking = m_options.network->connectivity();
    const ConnectivityState state = co_await std::move(checking);
    if (!state.kinds.contains(Transport::Wifi))
        co_return WifiSnapshot{};
    if (!m_permissionAsked) {
        m_permissionAsked = true;
        try {
            auto asking = m_permissionChannel.invokeMethod(QStringLiteral("requestWhenInUse"));
            co_await std::move(asking);
        } catch (...) {
            // The answer is not used; the desktop has no native side for it.
        }
    }
    // Both reads start at once and run side by side.
    auto wifi = readWifiInfo();
    auto rssi = readRssi();
    const WifiInfo info = co_await std::move(wifi);
    const std::optional<int> strength = co_await std::move(rssi);
    co_return WifiSnapshot{true, stripQuotes(info.wifiName), info.bssid, info.ipv4, info.gateway, strength};
}

QCoro::Task<WifiInfo> WifiInfoService::readWifiInfo() const
{
    try {
        auto reading = m_options.network->wifiInfo();
        co_return co_await std::move(reading);
    } catch (...) {
        co_return WifiInfo{};
    }
}

QCoro::Task<std::optional<int>> WifiInfoService::readRssi() const
{
    try {
        auto asking = m_wifiChannel.invokeMethod(QStringLiteral("getRssi"));
        const QVariant value = co_await std::move(asking);
        bool isInt = false;
        const int dbm = value.toInt(&isInt);
        co_return isInt ? std::optional(dbm) : std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

std::optional<QString> WifiInfoService::stripQuotes(const std::optional<QString>& text)
{
    if (!text || text->size() < 2)
        return text;
    if (text->startsWith(QLatin1Char('"')) && text->endsWith(QLatin1Char('"')))
        return text->mid(1, text->size() - 2);
    return text;
}

QCoro::Task<std::optional<double>> WifiInfoService::pingOnce(QString host)
{
    auto resolving = targetAddress(host);
    const std::optional<QHostAddress> target = co_await std::move(resolving);
    auto pinging = pingAddress(target);
    co_return co_await std::move(pinging);
}

QCoro::Task<std::optional<double>> WifiInfoService::pingAddress(std::optional<QHostAddress> target)
{
    auto probing = probeHop(target, kPingTtl);
    const HopReading hop = co_await std::move(probing);
    co_return hop.reached ? hop.rttMs : std::nullopt;
}

QCoro::Task<> WifiInfoService::traceroute(QString host, std::function<void(const HopReading&)> onHop)
{
    auto resolving = targetAddress(host);
    const std::optional<QHostAddress> target = co_await std::move(resolving);
    for (int ttl = 1; ttl <= kMaxHops; ++ttl) {
        auto probing = probeHop(target, ttl);
        const HopReading hop = co_await std::move(probing);
        onHop(hop);
        if (hop.reached)
            break;
    }
}

QCoro::Task<std::optional<QHostAddress>> WifiInfoService::targetAddress(QString host) const
{
    if (!isValidPingTarget(host))
        co_return std::nullopt;
    try {
        auto bounded = withTimeout(m_lifespan, *m_options.clock, kLookupLimit, resolveTarget(m_options.lookup, host),
                                   std::string("name lookup"));
        co_return co_await std::move(bounded);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<HopReading> WifiInfoService::probeHop(std::optional<QHostAddress> target, int ttl) const
{
    if (!target)
        co_return HopReading{ttl};
    auto pinging = m_ping.firstAnswer(target->toString(), ttl);
    const std::optional<PingReading> answer = co_await std::move(pinging);
    if (!answer)
        co_return HopReading{ttl};
    auto naming = reverseDnsBounded(answer->address);
    const std::optional<QString> reverseName = co_await std::move(naming);
    if (answer->kind == PingReading::Kind::timeExceeded)
        co_return HopReading{ttl, answer->address, reverseName, std::nullopt, false};
    const bool reached = answer->address && QHostAddress(*answer->address) == *target;
    co_return HopReading{ttl, answer->address, reverseName, double(answer->timeUs.value_or(0)) / 1000.0, reached};
}

QCoro::Task<std::optional<QString>> WifiInfoService::reverseDnsBounded(std::optional<QString> address) const
{
    if (!address)
        co_return std::nullopt;
    try {
        auto bounded = withTimeout(m_lifespan, *m_options.clock, kReverseLookupLimit, reverseDns(*address),
                                   std::string("reverse lookup"));
        co_return co_await std::move(bounded);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QString>> WifiInfoService::reverseDns(QString address) const
{
    if (QHostAddress parsed; !parsed.setAddress(address))
        co_return std::nullopt;
    try {
        auto looking = m_options.lookup(address);
        const QHostInfo info = co_await std::move(looking);
        const QString name = info.hostName().isEmpty() ? address : info.hostName();
        if (name.isEmpty() || name == address)
            co_return std::nullopt;
        co_return name;
    } catch (...) {
        co_return std::nullopt;
    }
}

const Provider<std::shared_ptr<WifiInfoService>> wifiInfoServiceProvider{
    QStringLiteral("wifiInfoServiceProvider"), [](Ref ref) {
        return std::make_shared<WifiInfoService>(WifiInfoService::Options{
            ref.read(networkStateProvider),
            ref.read(channelMessengerProvider),
            ref.read(clockProvider),
        });
    }};

}  // namespace korvel
