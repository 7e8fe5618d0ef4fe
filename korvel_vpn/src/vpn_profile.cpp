#include "vpn_profile.h"

namespace korvel::vpn {
namespace {

struct KindLabels {
    const char* name;
    const char* scheme;
    const char* diagnostics;
};

KindLabels labels(VpnProtocolKind kind)
{
    switch (kind) {
    case VpnProtocolKind::vmessGrpc:
        return {"vmessGrpc", "vmess", "vmess_grpc"};
    case VpnProtocolKind::vmessWs:
        return {"vmessWs", "vmess", "vmess_ws"};
    case VpnProtocolKind::vless:
        return {"vless", "vless", "vless"};
    case VpnProtocolKind::hysteria2:
        return {"hysteria2", "hysteria2", "hysteria2"};
    case VpnProtocolKind::wireguard:
        return {"wireguard", "wireguard", "wireguard"};
    case VpnProtocolKind::ikev2:
        return {"ikev2", "ikev2", "ikev2"};
    case VpnProtocolKind::shadowsocks:
        return {"shadowsocks", "ss", "shadowsocks"};
    }
    return {"unknown", "unknown", "unknown"};
}

template<typename T>
void put(nlohmann::ordered_json& json, const char* key, const std::optional<T>& value)
{
    if (!value)
        return;
    if constexpr (std::is_same_v<T, QString>) {
        json[key] = value->toStdString();
    } else if constexpr (std::is_same_v<T, QStringList>) {
        auto list = nlohmann::ordered_json::array();
        for (const QString& item : *value)
            list.push_back(item.toStdString());
        json[key] = std::move(list);
    } else {
        json[key] = *value;
    }
}

}  // namespace

QString toString(VpnProtocolKind kind)
{
    return QStringLiteral("VpnProtocolKind.") + QLatin1String(labels(kind).name);
}

QString schemeLabel(VpnProtocolKind kind)
{
    return QLatin1String(labels(kind).scheme);
}

QString diagnosticsLabel(VpnProtocolKind kind)
{
    return QLatin1String(labels(kind).diagnostics);
}

nlohmann::ordered_json VpnProfile::toJson() const
{
    auto json = nlohmann::ordered_json::object();
    put(json, "Host", host);
    put(json, "Port", port);
    put(json, "SNI", sni);
    put(json, "ALPN", alpn);
    put(json, "UUID", uuid);
    put(json, "Flow", flow);
    put(json, "Password", password);
    put(json, "Cipher", cipher);
    put(json, "TransportPath", transportPath);
    put(json, "TransportHost", transportHost);
    put(json, "PublicKey", publicKey);
    put(json, "ShortID", shortId);
    put(json, "HysteriaPassword", hysteriaPassword);
    put(json, "HysteriaObfsType", hysteriaObfsType);
    put(json, "HysteriaObfsPassword", hysteriaObfsPassword);
    put(json, "HysteriaUpMbps", hysteriaUpMbps);
    put(json, "HysteriaDownMbps", hysteriaDownMbps);
    put(json, "HysteriaPorts", hysteriaPorts);
    put(json, "SkipCertVerify", skipCertVerify);
    put(json, "WireGuardConf", wireGuardConf);
    return json;
}

}  // namespace korvel::vpn
