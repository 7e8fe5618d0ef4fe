#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace korvel::vpn {

// The proxy outbound (tag "proxy") of an XRay configuration for one share link: vmess, vless,
// trojan, ss, socks or hysteria ("hysteria", "hy": version 1; "hysteria2", "hy2": version 2).
// Throws FormatException for any other scheme and for a link it cannot read; no message repeats
// the link's user id, password, key or host.
[[nodiscard]] nlohmann::ordered_json xrayOutbound(const QString& link);

}  // namespace korvel::vpn
