#pragma once

#include "vpn_profile.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace korvel::vpn {

// The link as an outbound description in the sing-box vocabulary ("server_port", "transport",
// "tls", a shadowsocks plugin as "plugin" and "plugin_opts"). Throws FormatException for kinds the
// desktop core cannot run (hysteria2, wireguard, ikev2).
[[nodiscard]] nlohmann::ordered_json singboxOutboundFromProfile(VpnProtocolKind kind, const VpnProfile& profile);

class MihomoProxyConverter final {
public:
    // One proxy entry of the core's own vocabulary; reads only the keys it knows. Throws
    // FormatException, also for a shadowsocks plugin the core has no form for.
    [[nodiscard]] static nlohmann::ordered_json fromSingboxOutbound(const nlohmann::ordered_json& outbound);
};

class MihomoConfigBuilder final {
public:
    // The whole configuration document around the outbound; the same for every engine setting.
    [[nodiscard]] static nlohmann::ordered_json build(const nlohmann::ordered_json& outbound, const QString& secret);
    // JSON with two blanks of indentation per level; the core reads it as YAML.
    [[nodiscard]] static QString toYamlText(const nlohmann::ordered_json& document);
};

}  // namespace korvel::vpn
