#include "xray/xray_config.h"

#include "vpn_build_settings.h"
#include "xray/xray_outbound.h"

namespace korvel::vpn {
namespace {

using Json = nlohmann::ordered_json;

// The local listeners a desktop program points its proxy settings at.
Json inbound(const char* protocol, int port, Json settings)
{
    Json entry = Json::object();
    entry["tag"] = protocol;
    entry["listen"] = "127.0.0.1";
    entry["port"] = port;
    entry["protocol"] = protocol;
    entry["settings"] = std::move(settings);
    Json sniffing = Json::object();
    sniffing["enabled"] = true;
    sniffing["destOverride"] = Json::array({"http", "tls"});
    entry["sniffing"] = std::move(sniffing);
    return entry;
}

Json plainOutbound(const char* tag, const char* protocol)
{
    Json entry = Json::object();
    entry["tag"] = tag;
    entry["protocol"] = protocol;
    entry["settings"] = Json::object();
    return entry;
}

}  // namespace

Json xrayConfig(const QString& link)
{
    Json proxy = xrayOutbound(link);

    Json document = Json::object();
    document["log"] = Json::object({{"loglevel", "warning"}});

    Json socksSettings = Json::object();
    socksSettings["auth"] = "noauth";
    socksSettings["udp"] = true;
    document["inbounds"] =
        Json::array({inbound("socks", 10808, std::move(socksSettings)), inbound("http", 10809, Json::object())});

    document["outbounds"] =
        Json::array({std::move(proxy), plainOutbound("direct", "freedom"), plainOutbound("block", "blackhole")});

    document["dns"] = Json::object({{"servers", Json::array({build::kDnsDefaultA, build::kDnsDefaultB})}});

    // Private and local addresses never go through the proxy.
    Json privateRule = Json::object();
    privateRule["type"] = "field";
    privateRule["ip"] = Json::array({"geoip:private"});
    privateRule["outboundTag"] = "direct";
    Json routing = Json::object();
    routing["domainStrategy"] = "AsIs";
    routing["rules"] = Json::array({std::move(privateRule)});
    document["routing"] = std::move(routing);
    return document;
}

QString xrayConfigText(const QString& link)
{
    return QString::fromStdString(xrayConfig(link).dump(2));
}

}  // namespace korvel::vpn
