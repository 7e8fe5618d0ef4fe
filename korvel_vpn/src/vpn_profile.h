#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace korvel::vpn {

enum class VpnProtocolKind { vmessGrpc, vmessWs, vless, hysteria2, wireguard, ikev2, shadowsocks };

// "VpnProtocolKind.vless".
[[nodiscard]] QString toString(VpnProtocolKind kind);
// The label lists and pickers show: "vmess", "vless", "hysteria2", "wireguard", "ikev2", "ss".
[[nodiscard]] QString schemeLabel(VpnProtocolKind kind);
// The label the diagnostics print: "vmess_grpc", "vmess_ws", ..., "shadowsocks".
[[nodiscard]] QString diagnosticsLabel(VpnProtocolKind kind);

// The tunnel's connection parameters as a share link gives them; every field is optional.
struct VpnProfile {
    std::optional<QString> host;
    std::optional<int> port;
    std::optional<QString> sni;
    std::optional<QStringList> alpn;
    std::optional<QString> uuid;
    std::optional<QString> flow;
    std::optional<QString> password;
    std::optional<QString> cipher;
    std::optional<QString> transportPath;
    std::optional<QString> transportHost;
    std::optional<QString> publicKey;
    std::optional<QString> shortId;
    std::optional<QString> hysteriaPassword;
    std::optional<QString> hysteriaObfsType;
    std::optional<QString> hysteriaObfsPassword;
    std::optional<int> hysteriaUpMbps;
    std::optional<int> hysteriaDownMbps;
    std::optional<QString> hysteriaPorts;
    std::optional<bool> skipCertVerify;
    std::optional<QString> wireGuardConf;
    // shadowsocks: the plugin's name and its options, both as the link writes them
    // ("obfs-local" and "obfs=http;obfs-host=cdn.example").
    std::optional<QString> plugin;
    std::optional<QString> pluginOptions;

    // The present fields only, under "Host", "Port", "SNI", ... in declaration order; the plugin
    // fields are left out.
    [[nodiscard]] nlohmann::ordered_json toJson() const;
};

}  // namespace korvel::vpn
